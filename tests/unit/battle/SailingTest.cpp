// Sailing and course sync on one device: the turning rule, holding a course, the one-second
// switch, the network-delay fast-forward and the spawn state.
#include <gtest/gtest.h>

#include "BattleDevice.h"
#include "game/battle/ship/Steering.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/shared/PhotonView.h"

using namespace game;
using battle_test::BattleDevice;
using engine::Quaternion;
using engine::Vector3;

namespace {

float yawOf(const ShipController& s) {
  Vector3 f = s.transform().forward();
  return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
}

TEST(SteeringTest, TurnsAtMostTheRateAndSnapsInsideTheThreshold) {
  Quaternion from = Quaternion::identity();
  Quaternion to = Quaternion::Euler(0, 20, 0);
  EXPECT_NEAR(Quaternion::Angle(from, steering::turnTowards(from, to, 7.0f)), 7.0f, 1e-3f);
  EXPECT_TRUE(steering::onCourse(steering::turnTowards(from, to, 25.0f), to)) << "a turn larger than the gap reaches the target";
  Quaternion nearly = Quaternion::Euler(0, 0.1f, 0);
  EXPECT_EQ(steering::turnTowards(from, nearly, 0.01f), nearly) << "closer than about 0.16 degrees counts as there";

  // The steering point's height is ignored.
  EXPECT_TRUE(steering::onCourse(steering::targetRotation({0, 5, 0}, {0, -40, 100}), Quaternion::identity()));

  // A second of turning at 7 deg/s in frames of 1/60 s.
  steering::Pose p{{}, from};
  for (int i = 0; i < 60; ++i) steering::sail(p, {1000, 0, 1000}, 10.0f, 7.0f, 1.0f / 60.0f);
  EXPECT_NEAR(Quaternion::Angle(from, p.rotation), 7.0f, 0.01f);
}

TEST(SteeringTest, FastForwardMovesInFixedStepsTowardsTheOldPoint) {
  steering::Pose p{{}, Quaternion::identity()};
  steering::fastForward(p, {0, 0, 500}, 10.0f, 7.0f, 0.5f);
  EXPECT_NEAR(p.position.z, 5.0f, 1e-3f) << "25 steps of 0.02 s at 10 m/s";
  // A lag that is no whole number of steps ends with a short one: exactly the lag, not more.
  for (float lag : {0.001f, 0.13f}) {
    steering::Pose q{{}, Quaternion::identity()};
    steering::fastForward(q, {0, 0, 500}, 10.0f, 7.0f, lag);
    EXPECT_NEAR(q.position.z, 10.0f * lag, 1e-4f) << lag;
  }
  // It turns towards the point it is given while it moves.
  steering::Pose r{{}, Quaternion::identity()};
  steering::fastForward(r, {500, 0, 0}, 10.0f, 10.0f, 1.0f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), r.rotation), 10.0f, 0.3f);
}

class SailingTest : public ::testing::Test {
 protected:
  BattleDevice d;
};

TEST_F(SailingTest, TheLocalShipsFiguresComeFromTheStoreAndItHoldsItsCourse) {
  ShipController& ship = d.ship("Etruscan", {0, 0, 0});
  EXPECT_FLOAT_EQ(ship.Speed(), 35 / 3.6f);
  EXPECT_FLOAT_EQ(ship.RotationSpeed(), 7);
  EXPECT_EQ(ship.Health(), 100);
  EXPECT_EQ(ship.CurentHealth(), 100);
  EXPECT_TRUE(ship.isSailing());
  Vector3 start = ship.transform().position();
  d.seconds(5);
  // Straight ahead: the ship never turns, and its steering point rides on its bow point.
  EXPECT_NEAR(ship.transform().position().z - start.z, 5 * 35 / 3.6f, 0.3f);
  EXPECT_NEAR(ship.transform().position().x, 0, 1e-3f);
  EXPECT_TRUE(Vector3::ApproxEqual(ship.shipDirection, ship.DirectionForward->position(), 0.5f));
}

TEST_F(SailingTest, ACourseChangeTakesEffectOneSecondAfterItWasSentAndTwoTapsBothCount) {
  ShipController& ship = d.ship("Etruscan", {0, 0, 0});
  d.frames(10);
  Vector3 right{500, 0, 0}, left{-500, 0, 0};
  d.on([&] { ship.StartShipRotation(right); });
  EXPECT_TRUE(ship.DirectionFlag->gameObject().activeSelf()) << "the marker shows the new point";
  EXPECT_EQ(ship.DirectionFlag->position(), right);
  d.seconds(0.5f);
  d.on([&] { ship.StartShipRotation(left); });
  d.seconds(0.45f);
  EXPECT_NEAR(yawOf(ship), 0.0f, 1e-3f) << "still on the old course just before the first switch";
  EXPECT_NE(ship.shipDirection, right);
  d.seconds(0.1f);
  EXPECT_EQ(ship.shipDirection, right);
  EXPECT_GT(yawOf(ship), 0.0f) << "turning right";
  d.seconds(0.5f);
  EXPECT_EQ(ship.shipDirection, left) << "the second tap one second after it was sent";
}

TEST_F(SailingTest, SteeringIsIgnoredWhileTheConnectionIsFlaggedBadOrTheShipIsInactive) {
  ShipController& ship = d.ship("Etruscan", {0, 0, 0});
  d.state().IS_CONNECTION_OK = false;
  d.on([&] { ship.StartShipRotation({500, 0, 0}); });
  d.seconds(1.5f);
  EXPECT_NEAR(yawOf(ship), 0.0f, 1e-3f);
  EXPECT_FALSE(d.state().IS_CONNECTION_OK) << "the flag is not moved";
  d.state().IS_CONNECTION_OK = true;

  d.on([&] { ship.gameObject().SetActive(false); });
  Vector3 at = ship.transform().position();
  d.on([&] {
    ship.startShipRotation({9, 9, 9}, Quaternion::identity(), {}, {500, 0, 0}, {1, d.device.time().time});
  });
  EXPECT_EQ(ship.transform().position(), at);
}

// A late call is fast-forwarded over its delay towards the old point, except in the tutorial.
TEST_F(SailingTest, ALateCourseChangeIsFastForwardedExceptInTheTutorial) {
  ShipController& ship = d.ship("Etruscan", {0, 0, 0});
  const double now = d.device.time().time;
  const float speed = ship.Speed();
  for (bool tutorial : {false, true}) {
    d.match->tutorial = tutorial;
    d.on([&] {
      ship.startShipRotation({0, 0, 100}, Quaternion::identity(), {0, 0, 1000}, {500, 0, 0}, {1, now - 0.5});
    });
    float expected = tutorial ? 100.0f : 100.0f + speed * 0.5f;
    EXPECT_NEAR(ship.transform().position().z, expected, speed * 0.021f) << (tutorial ? "tutorial" : "battle");
    EXPECT_NEAR(ship.delay, 0.5f, 1e-4f) << "the switch waits for the rest of the second";
  }
}

// Two taps less than a second apart: the second call was sent while the sender still
// steered for the old point, but the first one's switch came within its delay. The catch-up
// turns for the first tap's point from that moment on, as the sender's ship did.
TEST_F(SailingTest, ACatchUpTakesUpACourseChangeThatSwitchedWithinTheDelay) {
  ShipController& ship = d.ship("Etruscan", {0, 0, 0});
  const float turn = ship.RotationSpeed();
  const Vector3 north{0, 0, 1000}, east{1000, 0, 0};
  for (bool earlierTap : {false, true}) {
    const double now = d.device.time().time;
    d.on([&] {
      // The first tap switched at now - 0.5; the second was sent 0.7 s ago.
      if (earlierTap) ship.startShipRotation({0, 0, 0}, Quaternion::identity(), north, east, {1, now - 1.5});
      ship.startShipRotation({0, 0, 0}, Quaternion::identity(), north, {-1000, 0, 0}, {1, now - 0.7});
    });
    const float turned = Quaternion::Angle(Quaternion::identity(), ship.transform().rotation());
    EXPECT_NEAR(turned, earlierTap ? turn * 0.5f : 0.0f, 0.1f) << (earlierTap ? "turned for the east for 0.5 s" : "held north");
    d.on([&] { ship.MapEnd(); });
  }
}

TEST_F(SailingTest, SpawnStateSetsFiguresPoseAndPutsOutTheFires) {
  ShipController& ship = d.ship("AI_nina", {0, 0, 0});
  d.on([&] {
    auto* fx = ParticleEfects::Instance();
    for (int i = 0; i < 3; ++i) fx->GetBurningSpot()->transform().SetParent(ship.Flames.get(), true);
  });
  ASSERT_EQ(ship.Flames->childCount(), 3);
  d.on([&] {
    ship.spawnMyShip(12.0f, 9.0f, 300, 120, {50, 0, 50}, Quaternion::Euler(0, 90, 0), {50, 0, 400},
                     {1, d.device.time().time});
  });
  EXPECT_FLOAT_EQ(ship.Speed(), 12);
  EXPECT_FLOAT_EQ(ship.RotationSpeed(), 9);
  EXPECT_EQ(ship.Health(), 300);
  EXPECT_EQ(ship.CurentHealth(), 120);
  EXPECT_EQ(ship.Flames->childCount(), 0);
  EXPECT_EQ(ship.shipDirection, Vector3(50, 0, 400));
  ASSERT_TRUE(ship.HealthBar);
  EXPECT_FLOAT_EQ(ship.HealthBar->fillAmount(), 0.4f);

  // Not a spawn state: nothing changes.
  d.on([&] { ship.spawnMyShip(NAN, 9.0f, 300, 120, {}, Quaternion::identity(), {}, {1, d.device.time().time}); });
  EXPECT_FLOAT_EQ(ship.Speed(), 12);
}

TEST_F(SailingTest, MapEndStopsTheShipAndTheNextSpawnSailsItAgain) {
  ShipController& ship = d.ship("AI_greek_scout", {0, 0, 0});
  ship.setSpeed(10.0f);  // an AI ship's figures come from the match controller
  d.frames(5);
  d.on([&] { ship.MapEnd(); });
  EXPECT_FALSE(ship.isSailing());
  Vector3 at = ship.transform().position();
  d.seconds(1);
  EXPECT_EQ(ship.transform().position(), at);
  d.on([&] { ship.SendMyShipStats(); });
  d.frames(2);
  EXPECT_TRUE(ship.isSailing());
  EXPECT_NE(ship.transform().position(), at);
}

}  // namespace
