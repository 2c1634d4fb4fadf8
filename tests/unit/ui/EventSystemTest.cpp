// Presses, drags and the pointer-over-control test as the battle screen uses them: the
// top of the draw order wins, fade groups decide who is hit and who may act.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/input/MouseFinger.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// The tests drive touches through the input state and step the device, so presses, drags and
// clicks come out of the event system's own frame work. Positions are given in canvas units and
// turned into pixels by the fixture.
class EventSystemTest : public uitest::UiFixture {
 protected:
  // Counts its clicks.
  Button& button(GameObject& parent, const char* name, Vector2 at, int& clicks, Vector2 size = {100, 100}) {
    Button& b = element<Button>(parent, name, at, size);
    b.gameObject().AddComponent<Image>();
    // The counter is captured by reference, so it has to outlive any click on the button.
    b.onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }
};

// Records drag events and, like the layout editor's buttons, follows the pointer.
class Dragged : public Component, public DragHandler {
 public:
  std::vector<std::string> events;
  void OnBeginDrag(const PointerEventData& e) override { events.push_back("begin"); }
  void OnDrag(const PointerEventData& e) override {
    events.push_back("drag");
    // Moves the element's centre to the pointer, so after a drag its place is that of the last
    // drag event.
    RectTransform::Of(gameObject()).SetScreenPosition(e.position);
  }
  void OnEndDrag(const PointerEventData& e) override { events.push_back("end"); }
};

// Asks, during the frame, whether finger 0 began over a control.
class TapReader : public Component {
 public:
  // One answer for each touch that began, in the order the input lists them.
  std::vector<bool> began;
  void LateUpdate() override {
    // Touches that are held or lifted are passed over, so a tap, which takes two frames, adds one
    // answer.
    for (int i = 0; i < Input::touchCount(); ++i)
      if (const Touch& t = Input::GetTouch(i); t.phase == TouchPhase::Began)
        began.push_back(EventSystem::current().IsPointerOverControl(t.fingerId));
  }
};

// Hides its panel the moment the pointer goes down on it.
class HideOnDown : public Component, public PointerHandler {
 public:
  // The object goes inactive while its own press is still being handled, which later questions in
  // the same frame have to survive.
  void OnPointerDown(const PointerEventData&) override { gameObject().SetActive(false); }
};

TEST_F(EventSystemTest, APressIsDownAndUpOverTheSameButton) {
  int clicks = 0;
  button(canvasObject, "LongRangBtn", {810, -490}, clicks);
  // On is pixel (1180, 33.3) and off is the screen centre (640, 360), far outside the 100-unit
  // button.
  const Vector2 on = pixel({810, -490}), off = pixel({0, 0});

  tap(on);
  EXPECT_EQ(clicks, 1);

  // A step follows each input change, so that down, move and up arrive in separate frames.
  input.TouchDown(0, on);
  device.step();
  input.TouchMove(0, off);
  device.step();
  input.TouchUp(0, off);
  device.step();
  EXPECT_EQ(clicks, 1) << "lifted somewhere else";

  // The reverse case: the finger is lifted over the button, but the press never belonged to it.
  input.TouchDown(0, off);
  device.step();
  input.TouchMove(0, on);
  device.step();
  input.TouchUp(0, on);
  device.step();
  EXPECT_EQ(clicks, 1) << "went down somewhere else";

  input.TouchDown(0, on);
  device.step();
  // The finger is still over the button, so only the cancelling keeps this from being a click.
  input.TouchCancel(0);
  device.step();
  EXPECT_EQ(clicks, 1) << "a cancelled touch clicks nothing";
}

TEST_F(EventSystemTest, TheLaterSiblingIsOnTop) {
  int under = 0, over = 0;
  Button& first = button(canvasObject, "first", {0, 0}, under);
  // The first button covers x from -50 to 50 and the second from -20 to 80, so they overlap
  // between -20 and 50 and the tap at 10 lies on both.
  button(canvasObject, "second", {30, 0}, over);
  tap(pixel({10, 0}));
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);

  // The last sibling is drawn last and so is hit first; the same tap now goes to the other button.
  first.transform().SetAsLastSibling();
  tap(pixel({10, 0}));
  EXPECT_EQ(under, 1);
  // At 70 the first button, though now on top, has already ended.
  tap(pixel({70, 0}));
  EXPECT_EQ(over, 2) << "where only the second lies";
}

TEST_F(EventSystemTest, FadeGroupsDecideWhatIsHitAndWhatActs) {
  int below = 0, above = 0;
  button(canvasObject, "below", {0, 0}, below);
  // The panel has an image of its own, 400 units wide, so it covers the button below even where
  // its child doesn't.
  GameObject& panel = element(canvasObject, "panel", {0, 0}, {400, 400}).gameObject();
  button(panel, "above", {0, 0}, above);
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  const Vector2 centre = pixel({0, 0});

  tap(centre);
  EXPECT_EQ(above, 1);

  // Switches off acting but not being hit, so the tap is swallowed here and doesn't reach the
  // button below.
  group.interactable = false;
  tap(centre);
  EXPECT_EQ(above, 1) << "not interactable";
  EXPECT_EQ(below, 0) << "but still in the way";
  EXPECT_TRUE(EventSystem::of(device).Raycast(centre));

  // Takes the panel and its children out of the hit test together. The group is still not
  // interactable, but that no longer matters to what lies beneath.
  group.blocksRaycasts = false;
  tap(centre);
  EXPECT_EQ(below, 1) << "the pointer goes through the whole panel";

  group.alpha = 0.5f;
  GameObject& inner = panel.transform().Find("above")->gameObject();
  CanvasGroup& own = inner.AddComponent<CanvasGroup>();
  own.alpha = 0.5f;
  // Alphas multiply on the way up through the groups: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.25f);
  // The chain stops at this group, leaving its own 0.5. The parent's two switched-off flags stop
  // counting as well.
  own.ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.5f);
  EXPECT_TRUE(CanvasGroup::AllowsInteraction(inner));
  // The parent group still blocks nothing and allows nothing, so this click gets through by the
  // child's own group alone.
  tap(centre);
  EXPECT_EQ(above, 2) << "a group that ignores its parents starts afresh";
}

TEST_F(EventSystemTest, OnlyWidgetsThatTakeInputAreHit) {
  const Vector2 centre = pixel({0, 0});
  Text& label = element<Text>(canvasObject, "label", {0, 0}, {800, 200});
  EXPECT_FALSE(EventSystem::of(device).Raycast(centre)) << "a text is not a raycast target by default";
  label.setRaycastTarget(true);
  EXPECT_EQ(EventSystem::of(device).Raycast(centre), &label.gameObject());

  // Added later, the plate lies over the label; unlike a text, an image is a raycast target from
  // the start.
  Image& plate = element<Image>(canvasObject, "plate", {0, 0});
  EXPECT_EQ(EventSystem::of(device).Raycast(centre), &plate.gameObject());
  // A widget that isn't a target is looked through, even though it is still drawn on top.
  plate.setRaycastTarget(false);
  EXPECT_EQ(EventSystem::of(device).Raycast(centre), &label.gameObject());
  // With the label inactive and the plate not a target, nothing is left: the canvas itself isn't
  // hit.
  label.gameObject().SetActive(false);
  EXPECT_FALSE(EventSystem::of(device).Raycast(centre));
}

TEST_F(EventSystemTest, ATapThatBeganOverAControlIsToldSoDuringItsFrame) {
  auto& reader = device.scene().CreateGameObject("camera").AddComponent<TapReader>();
  GameObject& panel = element(canvasObject, "GameInfo", {0, 0}, {600, 400}).gameObject();
  panel.AddComponent<HideOnDown>();

  // The reader asks in LateUpdate and must still hear yes, so the answer can't depend on whether
  // the panel is active by then.
  tap(pixel({0, 0}));        // over the panel, which hides itself as the finger goes down
  tap(pixel({-900, 500}));   // over the open sea
  EXPECT_EQ(reader.began, (std::vector<bool>{true, false}));
  EXPECT_FALSE(panel.activeSelf());

  // Two fingers in one frame, each answered for itself.
  panel.SetActive(true);
  reader.began.clear();
  // The ids 4 and 7 differ from the touch indexes 0 and 1, so an answer looked up by index instead
  // of finger id would go wrong.
  input.TouchDown(4, pixel({0, 0}));
  input.TouchDown(7, pixel({900, 500}));
  device.step();
  EXPECT_EQ(reader.began, (std::vector<bool>{true, false}));
}

TEST_F(EventSystemTest, TheMouseAsAFingerPressesOnce) {
  int clicks = 0;
  button(canvasObject, "ButtonLongRange", {-910, -490}, clicks);
  MouseFinger mouse(input);
  mouse.Press(pixel({-910, -490}));
  device.step();
  mouse.Release(pixel({-910, -490}));
  device.step();
  // One more frame with no input, in which a second click would show up if the press were counted
  // twice.
  device.step();
  EXPECT_EQ(clicks, 1);

  // The bare mouse, with no finger, presses too.
  input.MouseDown(0, pixel({-910, -490}));
  device.step();
  input.MouseUp(0, pixel({-910, -490}));
  device.step();
  EXPECT_EQ(clicks, 2);
  // Without a finger id the question is about the mouse, which still rests on the button after its
  // release.
  EXPECT_TRUE(EventSystem::of(device).IsPointerOverControl());
}

TEST_F(EventSystemTest, ADragBeginsPastTheThresholdAndFollowsThePointer) {
  Dragged& dragged = element<Dragged>(canvasObject, "ShortRangeLeftBtn", {0, 0});
  dragged.gameObject().AddComponent<Image>();
  const Vector2 start = pixel({0, 0});

  input.TouchDown(0, start);
  device.step();
  // The offset is in screen pixels here, not canvas units.
  input.TouchMove(0, start + Vector2{5, 0});
  device.step();
  EXPECT_TRUE(dragged.events.empty()) << "5 pixels is still a press";

  // Far from the start at (640, 360), so the drag begins. The two moves give one begin and two
  // drags, and the lift gives the end.
  input.TouchMove(0, {900, 300});
  device.step();
  input.TouchMove(0, {1000, 200});
  device.step();
  input.TouchUp(0, {1000, 200});
  device.step();
  EXPECT_EQ(dragged.events, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
  // The lift is at the same point as the last move, so the element rests where that drag put it.
  Vector2 at = RectTransform::Of(dragged.gameObject()).screenPosition();
  EXPECT_NEAR(at.x, 1000, 0.01f);
  EXPECT_NEAR(at.y, 200, 0.01f);
}

TEST_F(EventSystemTest, ADragTakesThePressAwayFromAButtonInside) {
  Dragged& view = element<Dragged>(canvasObject, "scroll", {0, 0}, {800, 800});
  view.gameObject().AddComponent<Image>();
  int clicks = 0;
  // The button lies over the view and takes the press, but it has no drag handler, so the drag
  // goes to the view around it.
  button(view.gameObject(), "row", {0, 0}, clicks);

  input.TouchDown(0, pixel({0, 0}));
  device.step();
  // 30 canvas units are 20 pixels, enough to begin a drag.
  input.TouchMove(0, pixel({0, 30}));
  device.step();
  // Back over the button, so that down and up are on the same widget and would be a click if no
  // drag had begun.
  input.TouchMove(0, pixel({0, 0}));
  device.step();
  input.TouchUp(0, pixel({0, 0}));
  device.step();
  EXPECT_EQ(view.events.front(), "begin");
  EXPECT_EQ(clicks, 0) << "lifted over the button, but the drag had taken it";
}

TEST_F(EventSystemTest, AButtonThatIsNotInteractableIgnoresPresses) {
  int clicks = 0;
  Button& b = button(canvasObject, "Shoot", {0, 0}, clicks);
  b.setInteractable(false);
  tap(pixel({0, 0}));
  // Calling Press directly obeys the same rule as a tap: neither counts.
  b.Press();
  EXPECT_EQ(clicks, 0);
  // Made interactable again, so that being inactive is the one thing left to stop the press.
  b.setInteractable(true);
  b.gameObject().SetActive(false);
  b.Press();
  EXPECT_EQ(clicks, 0) << "nor does an inactive one";
}

TEST_F(EventSystemTest, AHandlerMayRemoveTheListenersWhileTheyRun) {
  int first = 0, second = 0;
  Button& b = element<Button>(canvasObject, "once", {0, 0});
  b.onClick.AddListener([&] {
    ++first;
    // The list is emptied and added to while it is being called; the listener still waiting its
    // turn must be skipped, and the new one must not run in this round.
    b.onClick.RemoveAllListeners();
    b.onClick.AddListener([&] { ++second; });
  });
  b.onClick.AddListener([&] { ++second; });
  tap(pixel({0, 0}));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0) << "removed before its turn; the new one waits for the next press";
  // The first tap left one listener, the one added by the handler, so the second count goes from 0
  // to 1.
  tap(pixel({0, 0}));
  EXPECT_EQ(second, 1);
}

}  // namespace
