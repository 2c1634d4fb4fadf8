// The "Tutorial" scene on a headless device: the lessons in order with their texts, the tap
// that starts the ship, the targets of each lesson in either order, the gun buttons' rule
// during the side-gun lesson, the skip, and the scripted player playing it all through.
#include <gtest/gtest.h>

#include "TutorialDevice.h"
#include "engine/ui/Animator.h"
#include "game/battle/ship/HUDController.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/weapons/Gun.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/services/StoredKeys.h"
#include "game/tutorial/TutorialPlayer.h"
#include "game/tutorial/TutorialTexts.h"

using namespace game;
using tutorial_test::TutorialDevice;
using Step = Tutorial::Step;
using engine::Vector2;
using engine::Vector3;

namespace {

// Looks the tutorial up afresh on each call, so it needs the Tutorial scene to be loaded.
std::string stepText(TutorialDevice& d) { return d.tutorial().StepText->text(); }

// The limit is in game seconds at 60 frames each, so the default gives up after 300 frames and
// returns false.
bool reached(TutorialDevice& d, Step step, float limit = 5.0f) {
  return d.until([&] { return d.tutorial().step() == step; }, limit);
}

// Only for objects that carry a ShipController: the result of the lookup is dereferenced
// unchecked.
ShipController& shipOf(engine::GameObject& o) { return *o.GetComponent<ShipController>(); }

}  // namespace

TEST(TutorialScene, OpensWithTheTapLessonAStoppedShipAndTheFirstTarget) {
  TutorialDevice d;
  ASSERT_TRUE(reached(d, Step::Tap));
  Tutorial& t = d.tutorial();
  EXPECT_EQ(stepText(d), tutorial_text::kTapTheWater);
  ASSERT_TRUE(t.FingerTouch->activeSelf());
  EXPECT_TRUE(t.FingerTouch->GetComponent<engine::Animator>()->IsInState("FingerTouch"));
  // The shoot button and the gun buttons start hidden; later lessons bring them in.
  for (auto* hidden : {t.ShootBtn.get(), t.LrGun.get(), t.SrGun.get(), t.SlGun.get()}) EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
  ASSERT_TRUE(t.ship);
  // The ship stands still but already has its turning speed, so the tap has only to set it moving.
  EXPECT_EQ(t.ship->Speed(), 0.0f);
  EXPECT_EQ(t.ship->RotationSpeed(), 10.0f);
  EXPECT_FALSE(t.ship->transform().Find("MaxRange")->gameObject().activeSelf()) << "the range ring waits for the aiming lesson";
  EXPECT_EQ(d.on([] { return SecurePlayerPrefs::Get(keys::tipIndex); }), 1) << "the next load shows the next tip";
  // The lookup runs inside on(), which makes this test's device the current one while it lasts.
  engine::GameObject* first = d.on([&] { return t.target("1"); });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(shipOf(*first).Health(), Tutorial::kTargetHealth);
  EXPECT_EQ(shipOf(*first).CurentHealth(), Tutorial::kTargetHealth);
  EXPECT_LT(Vector3::Distance(first->transform().position(), t.Ai1SpawnPoint->position()), 0.5f);
  EXPECT_NE(d.find("Canvas/TargetPlates/AiShipTutorial1"), nullptr);
}

TEST(TutorialScene, OnlyAQuickTapOnTheWaterSetsTheShipGoing) {
  TutorialDevice d;
  ASSERT_TRUE(reached(d, Step::Tap));
  Tutorial& t = d.tutorial();
  // Half way across and below the centre, since y counts up from the bottom of the screen.
  const Vector2 water{640, 150};
  auto& input = engine::Input::of(d.device);
  // A long press is no tap.
  input.TouchDown(5, water);
  // 30 frames with the finger down, well past the 0.15 s that a tap may last.
  d.seconds(0.5f);
  input.TouchUp(5, water);
  d.frames(2);
  EXPECT_EQ(t.step(), Step::Tap);
  EXPECT_EQ(t.ship->Speed(), 0.0f);
  // A quick one is.
  input.TouchDown(5, water);
  // One frame, about 0.017 s, so this press counts as a tap.
  d.frames(1);
  input.TouchUp(5, water);
  d.frames(2);
  EXPECT_EQ(t.step(), Step::Sailing);
  EXPECT_FLOAT_EQ(t.ship->Speed(), 20.0f / 3.6f);
  EXPECT_EQ(t.ship->GetComponent<HUDController>()->DeckGun->RateOfFire(), Tutorial::kDeckReloadSeconds);
  EXPECT_FALSE(t.FingerTouch->activeSelf());
  // The next text comes after a delay; 306 frames are enough for it.
  d.seconds(5.1f);
  EXPECT_EQ(stepText(d), tutorial_text::kContinueForward);
}

TEST(TutorialScene, TheTargetPairsMayGoDownInEitherOrder) {
  struct Case {
    const char* side[2];
    const char* sailing[2];
  };
  // The second case swaps both pairs. Each case has a device of its own, and the second expects
  // the stored flag at 0 again although the first ended with it at 1.
  for (Case c : {Case{{"2", "3"}, {"4", "5"}}, Case{{"3", "2"}, {"5", "4"}}}) {
    SCOPED_TRACE(std::string(c.side[0]) + c.side[1] + c.sailing[0] + c.sailing[1]);
    TutorialDevice d;
    ASSERT_TRUE(reached(d, Step::Tap));
    Tutorial& t = d.tutorial();
    // Reports the loss straight to the tutorial, without any shooting, and gives it a frame to
    // act. A failed ASSERT leaves only this lambda, not the test, so the checks after the call
    // still run.
    auto sink = [&](const char* name) {
      engine::GameObject* target = d.on([&] { return t.target(name); });
      ASSERT_NE(target, nullptr) << name;
      d.on([&] { t.ShipDestroyed(*target); });
      d.frames(1);
    };

    sink("1");
    EXPECT_EQ(t.step(), Step::SideGuns);
    EXPECT_EQ(stepText(d), tutorial_text::kSideGuns);
    EXPECT_EQ(t.ship->Speed(), 0.0f);
    EXPECT_FALSE(t.ShootBtn->activeSelf());
    EXPECT_TRUE(t.SrGun->activeSelf());
    EXPECT_TRUE(t.SlGun->activeSelf());
    // The side targets lie off either beam of the stopped ship.
    const engine::Transform& ship = t.ship->transform();
    // Taken in the ship's own axes, x to the right and z ahead, so the numbers hold whatever its
    // heading: target 2 is 40 right and 20 ahead, target 3 is 35 left and 15 behind.
    const Vector3 right = d.on([&] { return ship.InverseTransformPoint(t.target("2")->transform().position()); });
    const Vector3 left = d.on([&] { return ship.InverseTransformPoint(t.target("3")->transform().position()); });
    EXPECT_NEAR(right.x, 40.0f, 0.5f);
    EXPECT_NEAR(right.z, 20.0f, 0.5f);
    EXPECT_NEAR(left.x, -35.0f, 0.5f);
    EXPECT_NEAR(left.z, -15.0f, 0.5f);

    // The first of a pair must not move the lesson on, whichever of the two it is.
    sink(c.side[0]);
    EXPECT_EQ(t.step(), Step::SideGuns);
    sink(c.side[1]);
    EXPECT_EQ(t.step(), Step::FreeFight);
    EXPECT_EQ(stepText(d), tutorial_text::kAllGuns);
    EXPECT_FALSE(t.isTutShortRange);
    EXPECT_TRUE(t.ShootBtn->activeSelf());
    EXPECT_FLOAT_EQ(t.ship->Speed(), Tutorial::kSailingSpeed);
    EXPECT_EQ(t.ship->RotationSpeed(), 8.0f);
    // Unlike the side targets' check, this one is about speed: both ships of the last pair are
    // under way at the player's own sailing speed.
    for (const char* name : {"4", "5"}) {
      engine::GameObject* target = d.on([&] { return t.target(name); });
      ASSERT_NE(target, nullptr) << name;
      EXPECT_FLOAT_EQ(shipOf(*target).Speed(), Tutorial::kSailingSpeed) << name;
    }

    sink(c.sailing[0]);
    EXPECT_EQ(t.step(), Step::FreeFight);
    // Four targets down are not enough: the tutorial is stored as done only with the fifth.
    EXPECT_EQ(d.on([] { return SecurePlayerPrefs::Get(keys::Tutorial); }), 0);
    sink(c.sailing[1]);
    EXPECT_EQ(t.step(), Step::Done);
    EXPECT_EQ(stepText(d), tutorial_text::kWellDone);
    EXPECT_EQ(d.on([] { return SecurePlayerPrefs::Get(keys::Tutorial); }), 1);
    EXPECT_TRUE(d.find("Canvas/LeaveTheGame")->activeSelf());
  }
}

TEST(TutorialScene, DuringTheSideGunLessonTheDeckGunsCannotFire) {
  TutorialDevice d;
  ASSERT_TRUE(reached(d, Step::Tap));
  Tutorial& t = d.tutorial();
  // Sinking the first target is the shortest way into the side-gun lesson.
  d.on([&] { t.ShipDestroyed(*t.target("1")); });
  d.frames(1);
  ASSERT_TRUE(t.isTutShortRange);
  t.LrGun->SetActive(true);  // as a checkpoint shows it
  // The deck guns are pressed between the two side guns, so the test sees the shoot button come,
  // go and come back.
  d.press(*t.SrGun);
  EXPECT_TRUE(t.ShootBtn->activeSelf()) << "a side gun chosen: the shoot button is back";
  d.press(*t.LrGun);
  EXPECT_FALSE(t.ShootBtn->activeSelf()) << "the deck guns chosen: no shoot button";
  d.press(*t.SlGun);
  EXPECT_TRUE(t.ShootBtn->activeSelf());
}

TEST(TutorialScene, SkippingAndConfirmingMarksTheTutorialDoneAndGoesToTheMenu) {
  TutorialDevice d;
  ASSERT_TRUE(reached(d, Step::Tap));
  // press() taps the centre of the object's rectangle on the screen, so the dialog has to be open
  // before its Yes can be tapped.
  d.press(*d.find("Canvas/Skip"));
  engine::GameObject* dialog = d.find("Canvas/LeaveTheGame");
  ASSERT_TRUE(dialog->activeSelf());
  d.press(*d.find("Canvas/LeaveTheGame/Yes"));
  // The change of scene needs some frames to go through. The dialog belongs to the scene being
  // left, so its pointer is not used after this.
  d.frames(3);
  EXPECT_EQ(d.device.scenes().activeSceneName(), "MainMenu");
  EXPECT_EQ(d.on([] { return SecurePlayerPrefs::Get(keys::Tutorial); }), 1);
}

TEST(TutorialScene, TheScriptedPlayerPlaysItThroughWithTouchesAlone) {
  // With true the autopilot is set before the scene loads, and no touch is sent from this test.
  TutorialDevice d(true);
  // Both conditions are needed: the player has reported its end and the menu is the active scene.
  // The limit of 600 game seconds is 36000 frames, and a run that gets stuck fails with a
  // description of its step.
  const bool over = d.until(
      [&] { return d.device.local<TutorialPlayer::Outcome>().finished && d.device.scenes().activeSceneName() == "MainMenu"; },
      600.0f);
  ASSERT_TRUE(over) << d.on([&] { return describeTutorialStep(d.device); });
  EXPECT_EQ(d.on([] { return SecurePlayerPrefs::Get(keys::Tutorial); }), 1);
}
