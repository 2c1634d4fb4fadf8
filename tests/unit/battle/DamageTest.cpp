// Hits, deaths, sinking and collisions on one device.
#include <gtest/gtest.h>

#include "BattleDevice.h"
#include "engine/physics/BoxCollider.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/shared/Layers.h"
#include "game/shared/PhotonView.h"

using namespace game;
using battle_test::BattleDevice;
using engine::Vector3;

namespace {

// PhotonView ID of a ship, the form in which ApplyDamage is told who the attacker is.
int viewOf(ShipController& s) { return s.view()->viewID(); }
ShipGameStats& statsOf(ShipController& s) { return *s.GetComponent<ShipGameStats>(); }

// Each test builds its own device, so health, kill and death counts and the match's recorded
// requests start fresh. Calls that change a ship go through d.on, which makes this device current
// for their duration; reads and assertions are made outside it.
class DamageTest : public ::testing::Test {
 protected:
  BattleDevice d;
};

TEST_F(DamageTest, AHitRemovesTheDamageItCarriesAndAFatalOneIsCountedOnce) {
  ShipController& mine = d.ship("Etruscan", {0, 0, 0});
  ShipController& enemy = d.ship("AI_nina", {300, 0, 0});
  d.on([&] { mine.ApplyDamage(20, viewOf(enemy)); });
  EXPECT_EQ(mine.CurentHealth(), 80);
  EXPECT_FLOAT_EQ(mine.HealthBar->fillAmount(), 0.8f) << "the battle screen's Health bar";
  EXPECT_FALSE(mine.isDestroy);

  // The second hit takes health from 80 to exactly 0, so this also pins down that reaching zero is
  // already fatal.
  d.on([&] { mine.ApplyDamage(80, viewOf(enemy)); });
  EXPECT_TRUE(mine.isDestroy);
  EXPECT_EQ(statsOf(enemy).Kills(), 1);
  EXPECT_EQ(statsOf(mine).Deaths(), 1);
  ASSERT_EQ(d.match->spawnRequests.size(), 1u);
  EXPECT_FLOAT_EQ(d.match->spawnRequests[0], 5.0f) << "the local ship comes back 5 s after its death";

  // Hits on a sinking ship lower its health and count nothing.
  d.on([&] { mine.ApplyDamage(10, viewOf(enemy)); });
  // Health isn't floored at zero: 0 - 10 leaves -10, and code that reads it must accept negative
  // values.
  EXPECT_EQ(mine.CurentHealth(), -10);
  EXPECT_EQ(statsOf(enemy).Kills(), 1);
  EXPECT_EQ(statsOf(mine).Deaths(), 1);
  EXPECT_EQ(d.match->spawnRequests.size(), 1u);
}

TEST_F(DamageTest, ADeadShipSinksSixCentimetresAFrameForFourSeconds) {
  ShipController& ship = d.ship("Etruscan", {0, 0, 0});
  d.on([&] { ship.ApplyDamage(1000, 0); });
  // Read after the fatal hit but before a frame runs, so the count of sinking steps starts at the
  // next frame.
  float y0 = ship.transform().position().y;
  d.frames(60);
  EXPECT_NEAR(ship.transform().position().y, y0 - 60 * 0.06f, 1e-3f);
  // 60 + 210 frames make 4.5 s since the hit, half a second past the end of the sinking.
  d.seconds(3.5f);
  EXPECT_FALSE(ship.isDestroy) << "SinkingStop after 4 s";
  float sunk = ship.transform().position().y;
  // 240 frames of 0.06 come to 14.4 units. The tolerance of 0.07 leaves room for one step more or
  // less at the end.
  EXPECT_NEAR(sunk, y0 - 240 * 0.06f, 0.07f);
  d.frames(30);
  EXPECT_FLOAT_EQ(ship.transform().position().y, sunk) << "it stays at the depth it reached";
}

TEST_F(DamageTest, AnAttackerNotInTheRegistryGetsNoKillAndAnAiShipIsHandedBackForItsRespawn) {
  ShipController& ai = d.ship("AI_greek_scout", {0, 0, 0});
  // No ship here has the view ID 999999, so the death must be counted without an attacker's
  // figures to credit.
  d.on([&] { ai.ApplyDamage(1000, 999999); });
  EXPECT_TRUE(ai.isDestroy);
  EXPECT_EQ(statsOf(ai).Deaths(), 1);
  ASSERT_EQ(d.match->aiRespawns.size(), 1u);
  EXPECT_FLOAT_EQ(d.match->aiRespawns[0].first, 5.0f);
  EXPECT_EQ(d.match->aiRespawns[0].second, &ai.gameObject());
  EXPECT_TRUE(d.match->spawnRequests.empty());
  d.frames(1);
  EXPECT_NE(d.device.scene().Find("ShipExplosion"), nullptr) << "the explosion where the ship died";
}

TEST_F(DamageTest, RunningAgroundDestroysTheShipOnceWithNoKill) {
  // An island just ahead.
  d.on([&] {
    engine::GameObject& rock = d.device.scene().CreateGameObject("Rock");
    rock.setTag("Mountain");
    rock.setLayer(Layers::Mountains);
    rock.AddComponent<engine::BoxCollider>(Vector3(40, 40, 10));
    rock.transform().setPosition({0, 0, 30});
  });
  ShipController& ship = d.ship("Etruscan", {0, 0, 0});
  ShipController& other = d.ship("AI_nina", {400, 0, 0});
  // This wait and the next add up to 6 s. The ship, given no input, has to reach the rock within
  // the first 2 s, or the 4 s of sinking wouldn't be over at the last check.
  d.seconds(3);
  EXPECT_TRUE(ship.isDestroy);
  EXPECT_TRUE(ship.isCollided);
  EXPECT_EQ(statsOf(ship).Deaths(), 1) << "one death however long it touches the land";
  EXPECT_EQ(statsOf(other).Kills(), 0);
  EXPECT_EQ(d.match->spawnRequests.size(), 1u);
  d.seconds(3);
  EXPECT_FALSE(ship.isCollided) << "cleared when the sinking stops";
}

TEST_F(DamageTest, ShipsThatCollideEachTakeTheOthersHealth) {
  ShipController& a = d.ship("Etruscan", {0, 0, 0});
  // Turned by 180 degrees, b faces a bow to bow.
  ShipController& b = d.ship("AI_nina", {0, 0, 60}, 180);
  // Unequal health shows who took what: b ends at 50 - 100 = -50 and dies, while a ends at 100 -
  // 50 = 50 and survives.
  d.on([&] { b.setCurentHealth(50); });  // b lies still (an AI ship gets its speed from the match)
  d.seconds(5);
  EXPECT_TRUE(b.isDestroy) << "b took a's 100";
  EXPECT_EQ(statsOf(b).Deaths(), 1);
  EXPECT_EQ(statsOf(a).Kills(), 1) << "the ship that rammed it is credited";
  // Both ships are this device's, so each side reported the collision once; a took b's 50
  // once, and nothing from a ship already at 0.
  EXPECT_EQ(a.CurentHealth(), 50);
  EXPECT_FALSE(a.isDestroy);
}

}  // namespace
