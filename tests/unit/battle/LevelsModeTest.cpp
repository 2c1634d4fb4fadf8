// The levels-mode branches: hits and collisions apply on this device directly to the
// levels-mode enemy, and the levels battery only turns its barrels.
#include <gtest/gtest.h>

#include "BattleDevice.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/ship/LevelsMode.h"
#include "game/battle/weapons/GunRPC.h"
#include "game/battle/weapons/NewGun.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/shared/Layers.h"

using namespace game;
using battle_test::BattleDevice;
using engine::Vector3;

namespace {

struct Enemy : engine::Component, LevelsShip {
  int health = 300;
  std::vector<int> hits;
  void ApplyDamage(int damage) override {
    hits.push_back(damage);
    health -= damage;
  }
  int CurentHealth() const override { return health; }
  // Deliberately far from the health of 300: in a collision my ship must lose the health, not this
  // figure.
  int damage() const override { return 25; }
};

class LevelsModeTest : public ::testing::Test {
 protected:
  BattleDevice d;
  Enemy* enemy = nullptr;

  // Levels mode is switched on before a test creates its ships, so they meet it from their first
  // frame.
  void SetUp() override { d.match->level = true; }
  // An enemy ship whose hull hangs two levels below its controller.
  void makeEnemy(Vector3 at) {
    enemy = d.on([&] {
      engine::GameObject& root = d.device.scene().CreateGameObject("EnemyShip");
      root.transform().setPosition(at);
      auto& e = root.AddComponent<Enemy>();
      root.AddComponent<engine::Rigidbody>().setIsKinematic(true);
      engine::GameObject& model = root.CreateChild("Model");
      engine::GameObject& hull = model.CreateChild("Hull");
      hull.setTag("Ship");
      hull.setLayer(Layers::Ship);
      hull.AddComponent<engine::BoxCollider>(Vector3(8, 6, 30)).setTrigger(true);
      return &e;
    });
  }
};

TEST_F(LevelsModeTest, ABallHitsTheEnemyThroughItsOwnControllerOnThisDevice) {
  // The yaw of 90 turns my ship off the line to the enemy, so it doesn't sail towards it and only
  // the ball can hit.
  ShipController& me = d.ship("Etruscan", {0, 0, 0}, 90);
  makeEnemy({0, 0, 150});
  Vector3 from = me.transform().position() + Vector3(0, 3, 0);
  Vector3 aim{0, 1, 150};
  // 22 differs from the enemy's own 25 and from my health of 100, so the recorded hit can only be
  // the ball's.
  d.on([&] { me.GetComponent<GunRPC>()->ShootLR(from, aim, Vector3::Distance(from, aim), 22, {1, d.device.time().time}); });
  d.seconds(3.5f);
  ASSERT_EQ(enemy->hits.size(), 1u);
  EXPECT_EQ(enemy->hits[0], 22);
}

TEST_F(LevelsModeTest, CollidingShipsEachTakeTheOthersHealth) {
  ShipController& me = d.ship("Etruscan", {0, 0, 0});
  makeEnemy({0, 0, 40});
  // Long enough to close the gap, yet shorter than the 4 s a dead ship sinks, so isDestroy is
  // still set when checked.
  d.seconds(2.5f);
  ASSERT_FALSE(enemy->hits.empty());
  EXPECT_EQ(enemy->hits[0], 100) << "the enemy took my health";
  // 100 - 300 is -200. Had its damage of 25 been used, 75 would be left and this would fail.
  EXPECT_LE(me.CurentHealth(), 0) << "and I took its 300";
  EXPECT_TRUE(me.isDestroy);
}

TEST_F(LevelsModeTest, TheLevelsBatteryOnlyTurnsItsBarrels) {
  NewGun& gun = *d.on([&] {
    engine::GameObject& o = d.device.scene().CreateGameObject("battery");
    auto& g = o.AddComponent<NewGun>();
    // Two barrels, so that a turn from 0 to 1 can be told from no turn; with one the index would
    // wrap to 0. The child names must match the path by which guns look up their barrels.
    for (int i = 0; i < 2; ++i) {
      engine::GameObject& barrel = o.CreateChild("Gun");
      barrel.CreateChild("Cannon Holder").CreateChild("Cannon").CreateChild("SpawnBall");
      g.Guns.emplace_back(barrel.transform());
    }
    g.setMaxRange(150);
    g.setRateOfFire(5);
    return &g;
  });
  // Gives the new battery a frame to start up before it is used.
  d.frames(1);
  d.on([&] {
    gun.RestartGuns();
    gun.ShootLongRange(Vector3(0, 0, 100));
  });
  EXPECT_EQ(gun.gunIndex, 1);
  EXPECT_FALSE(gun.gunShootTimes[0].IsReady);
  // Counts the pooled balls that are active. A launched ball would be one of them, so zero shows
  // that the shot changed only the battery's own state.
  int flying = d.on([] {
    int n = 0;
    for (const auto& o : ParticleEfects::Instance()->LongRangeBalls) n += o->activeSelf();
    return n;
  });
  EXPECT_EQ(flying, 0) << "nothing is launched";
}

}  // namespace
