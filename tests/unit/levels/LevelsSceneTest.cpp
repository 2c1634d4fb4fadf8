// The "BattleMap 1" scene as the game builds it, on one headless device: the chosen level
// on the screen and no other, the ammunition buttons, the end of a level and its panel.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "game/battle/ship/LevelsMode.h"
#include "game/battle/weapons/ChooseAttack.h"
#include "game/levels/LevelComplete.h"
#include "game/levels/LevelGoals.h"
#include "game/levels/LevelPrefs.h"
#include "game/levels/Level_Manager.h"
#include "game/levels/LevelsScene.h"
#include "game/levels/NewUi_Controller.h"
#include "game/menu/PlayerStats.h"
#include "game/scenes/GameContent.h"
#include "game/shared/PhotonNetwork.h"
#include "platform/Paths.h"

using namespace game;

namespace {

class LevelsSceneTest : public ::testing::Test {
 protected:
  engine::Device device{{.name = "levels", .logLevel = "off"}};

  void play(int level, int unlocked = 1) {
    engine::Device::Scope scope(device);
    registerGameContent(device, platform::contentDirectory(platform::processEnvironment()));
    LevelPrefs::setUnlockedLevels(unlocked);
    LevelPrefs::setSelectedLevel(level);
    ASSERT_TRUE(device.scenes().LoadScene(kLevelsScene));
    seconds(0.5f);
  }
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60.0f); ++i) device.step();
  }
  // An object by its path from a root, switched off or not.
  engine::GameObject* find(std::string_view root, const std::string& path) {
    for (engine::Transform* t : device.scene().rootTransforms())
      if (t->gameObject().name() == root)
        if (engine::Transform* found = t->Find(path)) return &found->gameObject();
    return nullptr;
  }
};

}  // namespace

TEST_F(LevelsSceneTest, OnlyTheChosenLevelIsOnTheSeaAndItsEnemiesAreCounted) {
  play(4);
  EXPECT_EQ(device.scenes().activeBuildIndex(), kLevelsSceneIndex);
  for (int n = 1; n <= 9; ++n) {
    engine::GameObject* holder = find("Levels", "Level " + std::to_string(n));
    ASSERT_NE(holder, nullptr) << n;
    EXPECT_EQ(holder->activeSelf(), n == 4) << "level " << n;
  }
  EXPECT_EQ(LevelGoals::tally(device).totalMonsters, 2) << "level 4: a ship and a creature";
  EXPECT_TRUE(device.local<PhotonNetwork>().offlineMode()) << "played on this device alone";
  EXPECT_TRUE(device.local<PhotonNetwork>().inRoom());
}

TEST_F(LevelsSceneTest, TheAmmunitionButtonsChooseHarpoonsAndCannonballs) {
  play(1);
  engine::Device::Scope scope(device);
  auto* screen = device.scene().FindObjectOfType<NewUi_Controller>();
  ASSERT_NE(screen, nullptr);
  screen->SetHarpoon();
  ASSERT_NE(ChooseAttack::instance(), nullptr);
  EXPECT_EQ(ChooseAttack::instance()->attackNo, 1);
  EXPECT_FALSE(screen->SetHarpoonBtn->activeSelf());
  EXPECT_TRUE(screen->RemoveHarpoonBtn->activeSelf());
  screen->RemoveHarpoon();
  EXPECT_EQ(ChooseAttack::instance()->attackNo, 0);
  EXPECT_TRUE(screen->SetHarpoonBtn->activeSelf());
}

TEST_F(LevelsSceneTest, TheLastEnemyEndsTheLevelAndThePanelPaysOnceEvenShownTwice) {
  play(3, 3);
  engine::GameObject* panel = find("Canvas", "LevelComplete");
  ASSERT_NE(panel, nullptr);
  const int gold = [&] { engine::Device::Scope s(device); return PlayerStats::ZLATO(); }();
  {
    engine::Device::Scope s(device);
    LevelGoals::CountOff(device);
    LevelGoals::CountOff(device);
  }
  device.step();
  EXPECT_TRUE(device.local<LevelState>().levelcomplete) << "the ship is no longer placed again";
  EXPECT_FALSE(panel->activeSelf()) << "the panel comes 3 seconds later";
  seconds(Level_Manager::kPanelDelay + 0.2f);
  ASSERT_TRUE(panel->activeSelf());
  engine::Device::Scope s(device);
  EXPECT_EQ(PlayerStats::ZLATO(), gold + 200);
  EXPECT_EQ(LevelPrefs::UnlockedLevels(), 4);
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(PlayerStats::ZLATO(), gold + 200) << "paid once";
  EXPECT_EQ(LevelPrefs::UnlockedLevels(), 4);
}

TEST_F(LevelsSceneTest, NextAfterTheLastLevelGoesHome) {
  play(9, 9);
  {
    engine::Device::Scope s(device);
    auto* panel = device.scene().FindObjectOfType<LevelComplete>(true);
    ASSERT_NE(panel, nullptr);
    panel->Next();
  }
  device.step();
  EXPECT_EQ(device.scenes().activeBuildIndex(), 0) << "no level 10: back to the menu";
  EXPECT_FALSE(device.local<PhotonNetwork>().inRoom()) << "the offline room is left";
  engine::Device::Scope s(device);
  EXPECT_EQ(LevelPrefs::SelectedLevel(), 9);
}
