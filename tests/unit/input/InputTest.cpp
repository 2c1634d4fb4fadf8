// Touch phases frame by frame as the game reads them, keys and the mouse, whatever the
// timing of what was fed between two frames.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/MouseFinger.h"

using namespace engine;

namespace {

// Feeds raw touch, key, mouse and text events into one device and checks what the game sees of
// them in the frames that follow. An event fed between two frames shows only after device.step(),
// so the tests alternate feeding and stepping. The static Input calls answer for the current
// device, which the scope member sets for the whole test. The device has to be declared first,
// because scope and feed are both made from it.
class InputTest : public ::testing::Test {
 protected:
  Device device{{.name = "test", .logLevel = "off"}};
  Device::Scope scope{device};
  InputState& feed = Input::of(device);

  // The phases of finger `id` over the next `frames` frames ("-" once it is gone).
  std::vector<std::string> phases(int id, int frames) {
    // Indexed by the numeric value of the touch's phase, so the names must stay in the order of
    // the TouchPhase enumerators.
    static const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::vector<std::string> out;
    for (int i = 0; i < frames; ++i) {
      device.step();
      // Looked up again after every step, because the touch disappears once its last phase has
      // been shown; null then becomes "-".
      const Touch* t = feed.FindTouch(id);
      out.push_back(t ? names[static_cast<int>(t->phase)] : "-");
    }
    return out;
  }
};

using Phases = std::vector<std::string>;

TEST_F(InputTest, ATouchGoesThroughItsPhasesFrameByFrame) {
  feed.TouchDown(0, {100, 100});
  device.step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 100}));

  device.step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary) << "did not move this frame";

  // Two moves in one frame: (100,100) to (110,95) gives (10,-5), then on to (130,90) gives
  // (20,-5), so the frame's delta is (30,-10) and the position is the last one fed.
  feed.TouchMove(0, {110, 95});
  feed.TouchMove(0, {130, 90});
  device.step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{30, -10})) << "the moves of one frame add up";
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{130, 90}));

  device.step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2::zero());

  // The lifted touch still counts as one touch in the frame that reports Ended; it is dropped only
  // in the frame after.
  feed.TouchUp(0, {130, 90});
  device.step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  device.step();
  EXPECT_EQ(Input::touchCount(), 0) << "ended for exactly one frame";
}

TEST_F(InputTest, EveryPhaseIsSeenWhenInputComesFasterThanFrames) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture and get the InputState as
    // their argument.
    void (*feed)(InputState&);
    Phases phases;
  } cases[] = {
      {"down and up between two frames",
       [](InputState& in) {
         in.TouchDown(1, {5, 5});
         in.TouchUp(1, {5, 5});
       },
       {"Began", "Ended", "-"}},
      {"down, move and up",
       [](InputState& in) {
         in.TouchDown(1, {5, 5});
         in.TouchMove(1, {9, 5});
         in.TouchUp(1, {9, 5});
       },
       {"Began", "Moved", "Ended", "-"}},
      {"two taps of one finger",
       [](InputState& in) {
         // All four events arrive before a single frame runs. The second TouchDown waits until the
         // first tap has shown both its phases, then follows it with no empty frame between.
         in.TouchDown(1, {5, 5});
         in.TouchUp(1, {5, 5});
         in.TouchDown(1, {7, 7});
         in.TouchUp(1, {7, 7});
       },
       {"Began", "Ended", "Began", "Ended", "-"}},
      {"cancelled by the system",
       [](InputState& in) {
         in.TouchDown(1, {5, 5});
         in.TouchCancel(1);
       },
       {"Began", "Canceled", "-"}},
  };
  // The cases share one device and finger 1. Each expected list ends in "-", so the finger is gone
  // before the next case feeds it.
  for (const Case& c : cases) {
    c.feed(feed);
    EXPECT_EQ(phases(1, static_cast<int>(c.phases.size())), c.phases) << c.what;
  }
}

TEST_F(InputTest, AMoveAfterADelayedLiftWaitsItsTurn) {
  feed.TouchDown(2, {0, 0});
  device.step();
  feed.TouchMove(2, {10, 0});
  feed.TouchUp(2, {10, 0});   // has to wait: the finger moved this frame
  feed.TouchDown(2, {50, 50});  // a new touch of the same finger after the lift
  // One queued event is taken per frame here: the move gives Moved, the waiting lift Ended, the
  // new touch Began, and the fourth frame has nothing left and gives Stationary.
  EXPECT_EQ(phases(2, 4), (Phases{"Moved", "Ended", "Began", "Stationary"}));
  EXPECT_EQ(feed.FindTouch(2)->position, (Vector2{50, 50}));
}

TEST_F(InputTest, TouchesKeepTheOrderTheirFingersWentDown) {
  // The higher finger id goes down first, so an order by id would fail the checks below.
  feed.TouchDown(3, {1, 1});
  feed.TouchDown(1, {2, 2});
  device.step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  feed.TouchUp(3, {1, 1});
  device.step();
  // The first step shows finger 3 as Ended and this one removes it, which moves finger 1 from
  // index 1 to index 0.
  device.step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, TheBackKeyIsDownForOneFrame) {
  // One KeyPress stands for both down and up. The two are spread over frames, so the game sees
  // GetKeyDown in the first and GetKeyUp in the second.
  feed.KeyPress(KeyCode::Escape);
  device.step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  device.step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  device.step();
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape) || Input::GetKeyUp(KeyCode::Escape));

  feed.KeyDown(KeyCode::Return);
  device.step();
  feed.KeyDown(KeyCode::Return);  // a repeat while held
  device.step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
  EXPECT_TRUE(Input::GetKey(KeyCode::Return));
}

TEST_F(InputTest, TheMouseActsAsOneFinger) {
  MouseFinger mouse(feed);
  // With no button pressed, a move changes only the mouse position and makes no touch.
  mouse.Move({10, 10});
  device.step();
  EXPECT_EQ(Input::touchCount(), 0) << "hovering is not a touch";
  EXPECT_EQ(Input::mousePosition(), (Vector2{10, 10}));

  mouse.Press({20, 30});
  device.step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, MouseFinger::kFingerId);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));

  // The delta counts from the press at (20,30), not from the earlier hover at (10,10), so it is
  // (20,0).
  mouse.Move({40, 30});
  device.step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{20, 0}));
  EXPECT_TRUE(Input::GetMouseButton(0));

  mouse.Release({40, 30});
  device.step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  device.step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, TypedTextLastsOneFrame) {
  feed.TypeText("ahoy ");
  feed.TypeText("captain");
  device.step();
  EXPECT_EQ(Input::inputString(), "ahoy captain");
  device.step();
  EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputTest, EachDeviceHasItsOwnInput) {
  Device other{{.name = "other", .logLevel = "off"}};
  feed.TouchDown(0, {1, 1});
  device.step();
  other.step();
  // Read through Input::of, since the static calls would answer for the current device only.
  EXPECT_EQ(Input::of(device).touchCount(), 1);
  EXPECT_EQ(Input::of(other).touchCount(), 0);
}

}  // namespace
