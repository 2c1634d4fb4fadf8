// The levels mode's interstitial adverts, on one headless device with the desktop's own
// adverts: one is asked for at each of the four places a level shows one, the overlay
// shows it and goes again, and the level goes on under it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/battle/ship/ShipController.h"
#include "game/levels/LevelGoals.h"
#include "game/levels/LevelPrefs.h"
#include "game/levels/LevelSelection.h"
#include "game/levels/Level_Manager.h"
#include "game/levels/LevelsScene.h"
#include "game/match/PhotonController.h"
#include "game/scenes/GameContent.h"
#include "game/shared/App42Data.h"
#include "game/store/AdvertOverlay.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/adverts/DesktopAdverts.h"

using namespace game;

namespace {

// Counts the interstitials the game asks for as a level is chosen, left, won or lost, and watches
// the overlay that covers the screen meanwhile. SetUp registers the game content, play() stores a
// level and loads its scene, and seconds() lets time pass by stepping frames. The count behind
// asked() runs on through a test, so the expected numbers are totals and not differences. Direct
// calls into game code are wrapped in a Device::Scope, while step() is also called without one.
class LevelAdvertsTest : public ::testing::Test {
 protected:
  engine::Device device{{.name = "adverts", .logLevel = "off"}};

  void SetUp() override {
    engine::Device::Scope scope(device);
    registerGameContent(device, platform::contentDirectory(platform::processEnvironment()));
  }
  void play(int level) {
    {
      engine::Device::Scope scope(device);
      // Opens all nine levels, so no level a test picks is a locked one.
      LevelPrefs::setUnlockedLevels(9);
      LevelPrefs::setSelectedLevel(level);
      // A failed ASSERT returns from play() only; the calling test carries on and reports its own
      // failures as well.
      ASSERT_TRUE(device.scenes().LoadScene(kLevelsScene));
    }
    seconds(0.5f);
  }
  void seconds(float s) {
    // Counts 60 frames to a second and drops any part of a frame: 0.5 s is 30 steps.
    for (int i = 0; i < static_cast<int>(s * 60.0f); ++i) device.step();
  }
  // The cast is to a reference, so it throws std::bad_cast if the device runs some other adverts
  // service.
  platform::DesktopAdverts& adverts() { return dynamic_cast<platform::DesktopAdverts&>(platform::adverts(device)); }
  int asked() { return adverts().interstitialsAsked(); }
  engine::GameObject* find(std::string_view root, const std::string& path) {
    // Walks the transforms from the scene's roots, which also finds objects that are switched off,
    // such as the overlay and the panels before they show.
    for (engine::Transform* t : device.scene().rootTransforms())
      if (t->gameObject().name() == root)
        if (engine::Transform* found = t->Find(path)) return &found->gameObject();
    return nullptr;
  }
  // Lets the advert that is showing run out, so that the next one is not refused.
  void endAdvert() {
    seconds(platform::DesktopAdverts::kMaxSeconds + 0.2f);
    ASSERT_FALSE(adverts().IsShowing());
  }
};

}  // namespace

TEST_F(LevelAdvertsTest, ChoosingAnOpenLevelShowsOneAdvertAndALockedOneNone) {
  engine::Device::Scope scope(device);
  // Two open levels make 5 a locked one and 2 the highest that can be played.
  LevelPrefs::setUnlockedLevels(2);
  auto& chooser = device.scene().CreateGameObject("Chooser").AddComponent<LevelSelection>();
  chooser.LoadSelectedLevel(5);
  EXPECT_EQ(asked(), 0) << "a locked level is not played";
  chooser.LoadSelectedLevel(2);
  EXPECT_EQ(asked(), 1);
  // The scene change is complete only after a frame has run.
  device.step();
  EXPECT_EQ(device.scenes().activeBuildIndex(), kLevelsSceneIndex) << "the level loads under the advert";
}

TEST_F(LevelAdvertsTest, TheOverlayShowsTheAdvertOverTheLevelAndGoesWhenItEndsOrIsClosed) {
  play(1);
  engine::GameObject* overlay = find("Canvas", "VideoOverlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->activeSelf());
  {
    engine::Device::Scope scope(device);
    platform::adverts(device).ShowInterstitial({});
  }
  // The overlay is switched on during a frame, not by the ShowInterstitial call itself.
  device.step();
  EXPECT_TRUE(overlay->activeSelf());
  endAdvert();
  EXPECT_FALSE(overlay->activeSelf()) << "watched to the end";

  {
    engine::Device::Scope scope(device);
    platform::adverts(device).ShowInterstitial({});
  }
  device.step();
  ASSERT_TRUE(overlay->activeSelf());
  {
    engine::Device::Scope scope(device);
    device.scene().FindObjectOfType<AdvertOverlay>()->ClickCloseAdvert();
  }
  device.step();
  EXPECT_FALSE(overlay->activeSelf()) << "closed early";
  EXPECT_FALSE(adverts().IsShowing());
}

TEST_F(LevelAdvertsTest, TheLeaveButtonAndTheBackKeyEachShowOneAdvertWithTheDialog) {
  play(1);
  engine::GameObject* dialog = find("Canvas", "LeaveTheGame");
  engine::GameObject* leave = find("Canvas", "LeaveButton");
  ASSERT_TRUE(dialog && leave);
  {
    engine::Device::Scope scope(device);
    leave->GetComponent<engine::Button>()->Press();
  }
  EXPECT_TRUE(dialog->activeSelf());
  EXPECT_EQ(asked(), 1);
  // The dialog stays open while the advert runs out, so the Escape below closes it. That press
  // asks for an advert too, which takes the total from 1 to 2.
  endAdvert();
  engine::Input::of(device).KeyPress(engine::KeyCode::Escape);
  device.step();
  EXPECT_FALSE(dialog->activeSelf()) << "one press, one toggle";
  EXPECT_EQ(asked(), 2);
}

TEST_F(LevelAdvertsTest, AWonLevelShowsItsAdvertWithThePanelThreeSecondsAfterTheLastEnemy) {
  play(3);
  engine::GameObject* panel = find("Canvas", "LevelComplete");
  ASSERT_NE(panel, nullptr);
  {
    engine::Device::Scope scope(device);
    // Level 3 has two enemies to count off, so the second call is the one that wins the level.
    LevelGoals::CountOff(device);
    LevelGoals::CountOff(device);
  }
  // Looks 0.2 s before the panel is due, then 0.4 s later, which is 0.2 s after it.
  seconds(Level_Manager::kPanelDelay - 0.2f);
  EXPECT_EQ(asked(), 0);
  EXPECT_FALSE(panel->activeSelf());
  seconds(0.4f);
  EXPECT_EQ(asked(), 1);
  EXPECT_TRUE(panel->activeSelf());
  seconds(1.0f);
  EXPECT_EQ(asked(), 1) << "once per level";
}

TEST_F(LevelAdvertsTest, ALostShipShowsTheFailurePanelAndOneAdvert) {
  play(1);
  // Gives the player's ship time to be placed; MY_SHIP is read only after that.
  seconds(1.5f);
  engine::GameObject* my = App42Data::of(device).MY_SHIP.get();
  ASSERT_NE(my, nullptr);
  {
    engine::Device::Scope scope(device);
    auto* ship = my->GetComponent<ShipController>();
    // Damage equal to all the health that is left sinks the ship in one hit.
    ship->ApplyDamage(ship->CurentHealth(), 0);
  }
  // The failure has to fall between 4.5 s and 5.5 s after the sinking; the last 6 s show that no
  // second advert follows.
  seconds(4.5f);
  EXPECT_EQ(asked(), 0) << "the failure comes with the respawn time";
  seconds(1.0f);
  EXPECT_EQ(levelOutcome(device), LevelOutcome::Failed);
  EXPECT_EQ(asked(), 1);
  seconds(6.0f);
  EXPECT_EQ(asked(), 1);
}
