// The named-state animator of the panels and the gold counter, on game time.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Animator.h"

using namespace engine;

namespace {

// Every test starts on a fresh device, with the counter in its looping Idle and the half-second
// pulse one trigger away.
class AnimatorTest : public ::testing::Test {
 protected:
  // Frames of an eighth of a second keep the clock exact.
  Device device{{.name = "test", .frameTime = 0.125f, .logLevel = "off"}};
  // Declared right after the device: members are built in this order and destroyed in reverse, so
  // the scope ends before its device does.
  Device::Scope scope{device};
  GameObject& gold = device.scene().CreateGameObject("Gold");
  Animator& counter = gold.AddComponent<Animator>();

  // Idle is added first and is the state the counter starts in. EarnGold is added without a source
  // state, so it also fires while the pulse is playing.
  void SetUp() override {
    counter.AddState("Idle", 1.0f, {.loop = true});
    counter.AddState("EarnGoldAnim", 0.5f, {.next = "Idle"});
    counter.AddTransition("EarnGold", "EarnGoldAnim");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) device.step();
  }
  // The gold flight's rule: fire the pulse unless it is already playing.
  void earn() {
    // Without this check a second flight would re-enter the state and start the pulse again.
    if (!counter.IsInState("EarnGoldAnim")) counter.SetTrigger("EarnGold");
  }
};

TEST_F(AnimatorTest, AOneShotReturnsToTheDefaultState) {
  EXPECT_EQ(counter.currentState(), "Idle");
  counter.SetTrigger("EarnGold");
  EXPECT_TRUE(counter.IsInState("EarnGoldAnim")) << "a trigger takes effect at once";
  frames(3);
  EXPECT_TRUE(counter.IsInState("EarnGoldAnim"));
  // Three frames are 0.375 s, and 0.375 / 0.5 = 0.75.
  EXPECT_FLOAT_EQ(counter.normalizedTime(), 0.75f);
  frames(1);
  EXPECT_TRUE(counter.IsInState("Idle")) << "the 0.5 s clip is over";
  // The fourth frame ends exactly at 0.5 s, so no time is left over to carry into Idle.
  EXPECT_FLOAT_EQ(counter.normalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, TwoFlightsEndingTogetherPulseOnce) {
  // Entries are compared with this starting count, so it doesn't matter whether entering Idle at
  // setup was counted.
  std::uint64_t entries = counter.stateEntries();
  earn();
  earn();
  frames(2);
  earn();  // the first pulse is still playing
  EXPECT_EQ(counter.stateEntries(), entries + 1);
  frames(2);
  earn();
  // The three entries are the first pulse, the return to Idle and the second pulse.
  EXPECT_EQ(counter.stateEntries(), entries + 3) << "back to Idle, then a new pulse";

  // Without the guard a trigger re-enters the state and starts the clip again.
  frames(3);
  // The second pulse is 0.375 s in, so a time of 0 can only come from a restart.
  counter.SetTrigger("EarnGold");
  EXPECT_FLOAT_EQ(counter.normalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, PanelsMoveOnlyAlongTheirTransitions) {
  Animator& panel = device.scene().CreateGameObject("ShopAnimator").AddComponent<Animator>();
  panel.AddState("Hidden", 0.0f, {.loop = true});
  panel.AddState("In", 1.0f);
  panel.AddState("Out", 1.0f, {.next = "Hidden"});
  // The arguments are the trigger, the target state and the state it may leave from.
  panel.AddTransition("In", "In", "Hidden");
  panel.AddTransition("Out", "Out", "In");

  // A refused trigger is dropped, not kept for later: the panel goes In below and stays there
  // until Out is fired again.
  panel.SetTrigger("Out");
  EXPECT_EQ(panel.currentState(), "Hidden") << "no way out from Hidden";
  panel.SetTrigger("Nonsense");
  panel.SetTrigger("In");
  // 2.5 s, well past the 1 s clip.
  frames(20);
  EXPECT_EQ(panel.currentState(), "In") << "a clip without a next state holds";
  panel.SetTrigger("Out");
  frames(8);
  EXPECT_EQ(panel.currentState(), "Hidden");

  // Play needs no transition, so it reaches In straight from Hidden. For an unknown state it
  // returns false and changes nothing.
  EXPECT_TRUE(panel.Play("In"));
  EXPECT_EQ(panel.currentState(), "In");
  EXPECT_FALSE(panel.Play("Sideways"));
  EXPECT_EQ(panel.currentState(), "In");
}

TEST_F(AnimatorTest, LongWaitsRunThroughSeveralClips) {
  Animator& a = device.scene().CreateGameObject("drops").AddComponent<Animator>();
  a.AddState("dropsshow", 0.25f, {.next = "drops"});
  a.AddState("drops", 0.5f, {.next = "dropshide"});
  a.AddState("dropshide", 1.0f);
  frames(8);  // 1 s: 0.25 + 0.5 gone, 0.25 into the last
  EXPECT_EQ(a.currentState(), "dropshide");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);

  Animator& loop = device.scene().CreateGameObject("ring").AddComponent<Animator>();
  loop.AddState("a", 0.0f, {.next = "b"});
  // Neither clip uses up any time, so following one to the next would never end by itself.
  loop.AddState("b", 0.0f, {.next = "a"});
  EXPECT_FALSE(loop.currentState().empty()) << "a cycle of empty clips does not hang";
}

TEST_F(AnimatorTest, SwitchedOffItIgnoresTriggersAndStartsOverWhenBack) {
  counter.SetTrigger("EarnGold");
  gold.SetActive(false);
  // Fired while inactive, this must leave no trace: the counter comes back in Idle, not in the
  // pulse.
  counter.SetTrigger("EarnGold");
  EXPECT_FALSE(counter.Play("EarnGoldAnim"));
  gold.SetActive(true);
  EXPECT_EQ(counter.currentState(), "Idle");

  counter.SetTrigger("EarnGold");
  // Switching off the component alone resets it just as switching off its object does.
  counter.setEnabled(false);
  counter.setEnabled(true);
  EXPECT_EQ(counter.currentState(), "Idle");
}

}  // namespace
