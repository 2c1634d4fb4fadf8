// The "BattleMap 1" scene as the game builds it, on one headless device: the chosen level
// on the screen and no other, the ammunition buttons, the end of a level and its panel.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/LevelsMode.h"
#include "game/battle/weapons/ChooseAttack.h"
#include "game/levels/LevelComplete.h"
#include "game/levels/LevelGoals.h"
#include "game/levels/LevelPrefs.h"
#include "game/levels/Level_Manager.h"
#include "game/levels/LevelsScene.h"
#include "game/levels/FollowPlayer.h"
#include "game/levels/NewAIShipController.h"
#include "game/levels/NewUi_Controller.h"
#include "game/levels/RouteFollower.h"
#include "game/shared/App42Data.h"
#include "game/menu/PlayerStats.h"
#include "game/scenes/GameContent.h"
#include "game/shared/PhotonNetwork.h"
#include "platform/Paths.h"

using namespace game;

namespace {

// Plays the levels scene on a device and checks what the game has built and how it moves on.
// play() registers the content, stores the open and the chosen level, loads the scene and lets
// half a second pass. The tests then act through the game's own components and step frames, since
// much of the outcome appears only in a later frame. Calls made between frames take a
// Device::Scope, because prefs and stats are read through static calls that name no device.
class LevelsSceneTest : public ::testing::Test {
 protected:
  engine::Device device{{.name = "levels", .logLevel = "off"}};

  // The order matters: the content has to be registered before the scene can load, and the scene
  // is built for the level already stored. The default of one open level does not stop a test from
  // playing level 4, as loading the scene directly passes by the chooser's lock.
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
    // Starts from the root transforms and follows the path by name, so the holders of levels that
    // are not being played are found as well.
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
  // All nine holders have to exist, but only the chosen one may be switched on.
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
  // Both calls take effect at once, with no frame between: attackNo becomes 1 for harpoons and
  // goes back to 0 for cannonballs, and the button just used gives way to the other.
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
  // Read before the win, so the checks below compare with what the player already had. The lambda
  // keeps the scope to this one read.
  const int gold = [&] { engine::Device::Scope s(device); return PlayerStats::ZLATO(); }();
  {
    engine::Device::Scope s(device);
    // Level 3 holds two enemies; the second call takes the tally to 0.
    LevelGoals::CountOff(device);
    LevelGoals::CountOff(device);
  }
  device.step();
  EXPECT_TRUE(device.local<LevelState>().levelcomplete) << "the ship is no longer placed again";
  EXPECT_FALSE(panel->activeSelf()) << "the panel comes 3 seconds later";
  seconds(Level_Manager::kPanelDelay + 0.2f);
  ASSERT_TRUE(panel->activeSelf());
  engine::Device::Scope s(device);
  // Level 3 pays 200 here. It was also the highest open level, so winning it opens level 4.
  EXPECT_EQ(PlayerStats::ZLATO(), gold + 200);
  EXPECT_EQ(LevelPrefs::UnlockedLevels(), 4);
  // Showing the panel again runs its opening code a second time, which must neither pay nor unlock
  // again.
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(PlayerStats::ZLATO(), gold + 200) << "paid once";
  EXPECT_EQ(LevelPrefs::UnlockedLevels(), 4);
}

TEST_F(LevelsSceneTest, NextAfterTheLastLevelGoesHome) {
  play(9, 9);
  {
    engine::Device::Scope s(device);
    // The argument true includes objects that are switched off; the panel is still hidden because
    // the level has not been won.
    auto* panel = device.scene().FindObjectOfType<LevelComplete>(true);
    ASSERT_NE(panel, nullptr);
    panel->Next();
  }
  device.step();
  EXPECT_EQ(device.scenes().activeBuildIndex(), 0) << "no level 10: back to the menu";
  EXPECT_FALSE(device.local<PhotonNetwork>().inRoom()) << "the offline room is left";
  engine::Device::Scope s(device);
  // The stored choice stays at 9, so no level that does not exist is remembered.
  EXPECT_EQ(LevelPrefs::SelectedLevel(), 9);
}

TEST_F(LevelsSceneTest, AShipWithARoutePatrolsItUntilThePlayerComesNearAndLosesItsFollowerWhenSunk) {
  play(5);
  engine::GameObject* ship = find("Levels", "Level 5/Enemies/EnemyShip 1");
  ASSERT_NE(ship, nullptr);
  auto* route = ship->GetComponent<RouteFollower>();
  ASSERT_NE(route, nullptr);
  ASSERT_EQ(route->waypoints.size(), 3u);
  EXPECT_NE(find("Routes", "Route 5/EnemyShip 1/Waypoint 3"), nullptr) << "the waypoints live under the level's route";
  EXPECT_EQ(find("Levels", "Level 5/Enemies/EnemyShip 2")->GetComponent<RouteFollower>(), nullptr) << "no route, no patrol";

  // The player's ship, far off at its start, is kept there while the patrol sails round.
  engine::GameObject* my = App42Data::of(device).MY_SHIP.get();
  ASSERT_NE(my, nullptr);
  auto hold = [&] {
    engine::Device::Scope s(device);
    // Called before every frame of the patrol, so a speed the ship picks up in one frame does not
    // carry it away in the next.
    if (auto* c = my->GetComponent<ShipController>()) c->setSpeed(0.0f);
  };
  std::vector<int> reached;
  // Gives up after 4800 frames, 80 seconds of play, so a ship that is stuck fails the check below
  // instead of hanging the test.
  for (int i = 0; i < 60 * 80 && reached.size() < 3; ++i) {
    hold();
    device.step();
    // Notes a waypoint only when it changes and leaves out the negative value from before the
    // first one: readings of -1, 0, 0, 1, 2 are kept as 0, 1, 2.
    if (reached.empty() || reached.back() != route->reached())
      if (route->reached() >= 0) reached.push_back(route->reached());
  }
  EXPECT_EQ(reached, (std::vector<int>{0, 1, 2})) << "the waypoints in turn";

  // The player comes near: the ship leaves its route for the player.
  {
    engine::Device::Scope s(device);
    // Places the player 200 units along z from the patrolling ship, near enough for it to give up
    // the route.
    my->transform().setPosition(ship->transform().position() + engine::Vector3(0, 0, 200));
  }
  seconds(1.0f);
  auto* follow = ship->GetComponent<FollowPlayer>();
  ASSERT_NE(follow, nullptr);
  EXPECT_TRUE(follow->chasing());
  auto* agent = ship->GetComponent<engine::NavMeshAgent>();
  // Compared within 30 units and not exactly, because the player's ship is no longer held and may
  // sail on after the destination was set.
  EXPECT_LT(engine::Vector3::Distance(agent->destination(), my->transform().position()), 30.0f) << "sailing for the player";

  {
    engine::Device::Scope s(device);
    ship->GetComponent<NewAIShipController>()->ApplyDamage(1000);
  }
  // The follower is looked for only after a frame, when its removal has taken effect.
  device.step();
  EXPECT_EQ(ship->GetComponent<RouteFollower>(), nullptr) << "the route follower goes with the sinking";
}
