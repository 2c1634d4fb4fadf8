// The level's enemies on one headless device: shots reach them through the same hull and
// battery layout the level builds, and each is counted off the goal exactly once.
#include <gtest/gtest.h>

#include "engine/nav/NavMeshAgent.h"
#include "game/battle/ship/GuiFollow.h"
#include "game/battle/weapons/GunRPC.h"
#include "game/levels/FollowPlayer.h"
#include "game/levels/LevelEnemies.h"
#include "game/levels/LevelGoals.h"
#include "game/levels/Monster_Health.h"
#include "game/levels/NewAI.h"
#include "game/levels/NewAIShipController.h"
#include "unit/battle/BattleDevice.h"

using namespace game;
using battle_test::BattleDevice;
using engine::Vector3;

namespace {

class EnemiesTest : public ::testing::Test {
 protected:
  BattleDevice d;
  engine::GameObject* holder = nullptr;

  void SetUp() override {
    d.match->level = true;
    d.on([&] {
      holder = &d.device.scene().CreateGameObject("Enemies");
      LevelGoals::tally(d.device) = {.totalMonsters = 2, .counted = true};
    });
  }
  int left() { return LevelGoals::tally(d.device).totalMonsters; }
  // A long-range ball from the player's ship to `aim`, and the time for it to land.
  void shootFrom(ShipController& me, Vector3 aim, int damage) {
    Vector3 from = me.transform().position() + Vector3(0, 3, 0);
    d.on([&] { me.GetComponent<GunRPC>()->ShootLR(from, aim, Vector3::Distance(from, aim), damage, {1, d.device.time().time}); });
    d.seconds(3.5f);
  }
};

}  // namespace

TEST_F(EnemiesTest, ASunkShipIsCountedOffOnceHoweverOftenItIsHitAfterwards) {
  ShipController& me = d.ship("Etruscan", {0, 0, 0}, 0);
  LevelEnemy e;
  e.z = 150;
  e.health = 30;
  auto* ship = d.on([&] { return buildEnemyShip(*holder, e, 1).GetComponent<NewAIShipController>(); });
  d.frames(2);
  // A real ball finds the enemy's controller above its hull and takes its damage.
  shootFrom(me, {0, 1, 150}, 20);
  EXPECT_EQ(ship->CurentHealth(), 10);
  EXPECT_FALSE(ship->isDestroy);
  EXPECT_EQ(left(), 2);

  shootFrom(me, {0, 1, 150}, 20);
  EXPECT_TRUE(ship->isDestroy);
  EXPECT_EQ(left(), 1);
  // Sunk: no more chasing, no more firing, no target for the player's captain.
  EXPECT_EQ(ship->GetComponent<FollowPlayer>(), nullptr);
  EXPECT_EQ(ship->GetComponent<engine::NavMeshAgent>(), nullptr);
  EXPECT_FALSE(ship->GetComponent<NewAI>()->enabled());
  EXPECT_EQ(ship->transform().Find("TargetPoint"), nullptr);

  const float y = ship->transform().position().y;
  d.on([&] {
    ship->ApplyDamage(20);
    ship->ApplyDamage(20);
  });
  d.frames(10);
  EXPECT_EQ(left(), 1) << "hits after the sinking count nothing off";
  EXPECT_NEAR(ship->transform().position().y, y - 10 * NewAIShipController::kSinkPerFrame, 0.05f);
}

TEST_F(EnemiesTest, AnEnemyShipsFloatingPlateShowsItsHealthAndGoesWhenItSinks) {
  ShipController& me = d.ship("Etruscan", {0, 0, 0}, 0);
  LevelEnemy e;
  e.z = 150;
  e.health = 40;
  auto* ship = d.on([&] { return buildEnemyShip(*holder, e, 1).GetComponent<NewAIShipController>(); });
  d.frames(2);
  auto* plate = ship->GetComponent<GuiFollow>();
  ASSERT_NE(plate, nullptr);
  ASSERT_TRUE(plate->HealthBar);
  EXPECT_EQ(ship->HealthBar.get(), plate->HealthBar.get()) << "the bar the hits fill is the plate's";
  engine::Ref<engine::GameObject> shown = &plate->guiGraph->gameObject();
  EXPECT_EQ(shown->transform().parent(), &d.skeleton.canvas->transform()) << "on the battle screen";
  EXPECT_FLOAT_EQ(plate->HealthBar->fillAmount(), 1.0f);
  shootFrom(me, {0, 1, 150}, 10);
  EXPECT_FLOAT_EQ(plate->HealthBar->fillAmount(), 0.75f);
  shootFrom(me, {0, 1, 150}, 30);
  EXPECT_TRUE(ship->isDestroy);
  d.frames(1);
  EXPECT_EQ(ship->GetComponent<GuiFollow>(), nullptr);
  EXPECT_FALSE(shown) << "the plate goes with the sinking";
}

TEST_F(EnemiesTest, ACreatureDiesOnceAndLeavesWithItsHolderThreeSecondsLater) {
  ShipController& me = d.ship("Etruscan", {0, 0, 0}, 0);
  LevelEnemy e;
  e.kind = LevelEnemy::Kind::Creature;
  e.z = 150;
  e.heatlh = 20;
  e.takeDamage = 10;
  e.DamageReward = 7;
  engine::Ref<engine::GameObject> monster = d.on([&] { return &buildSeaCreature(*holder, e, 1); });
  auto* health = monster->GetComponentInChildren<Monster_Health>();
  ASSERT_NE(health, nullptr);
  d.frames(2);
  // Long-range hits take its own per-hit damage, whatever the ball carries.
  shootFrom(me, {0, 1, 150}, 40);
  EXPECT_EQ(health->heatlh, 10);
  shootFrom(me, {0, 1, 150}, 40);
  EXPECT_TRUE(health->dying());
  ASSERT_TRUE(monster) << "it goes three seconds after dying, not at once";
  d.on([&] { health->TakeHit(); });
  d.seconds(Monster_Health::kRemovalDelay);
  EXPECT_FALSE(monster) << "the creature's holder is removed";
  EXPECT_EQ(left(), 1) << "counted off once";
}
