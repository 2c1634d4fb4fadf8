// The ballistic rules, and flights on one device: a long-range shot lands where it was aimed
// after its flight time; a late broadside starts along its arc; a ball's hits by what it meets.
#include <gtest/gtest.h>

#include "BattleDevice.h"
#include "engine/physics/BoxCollider.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/battle/weapons/BallLongRange.h"
#include "game/battle/weapons/BallShortRange.h"
#include "game/battle/weapons/Ballistics.h"
#include "game/battle/weapons/GunRPC.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/shared/PhotonView.h"

using namespace game;
using battle_test::BattleDevice;
using engine::Quaternion;
using engine::Vector3;

namespace {

TEST(BallisticsRulesTest, WorkedNumbers) {
  // 150 units away at the same height, 3 s of flight.
  float angle = ballistics::ShootingAngle(150, 3, 0);
  EXPECT_NEAR(angle, 16.7f, 0.05f);
  EXPECT_NEAR(ballistics::ProjectileSpeed(angle, 150, 3), 52.2f, 0.05f);
  // 4 units below the muzzle.
  EXPECT_NEAR(ballistics::ShootingAngle(150, 3, -4), 15.3f, 0.05f);
  // Such a shot comes back down to its aim point after the flight time.
  float a = ballistics::ShootingAngle(150, 3, -4);
  Vector3 landing = ballistics::FlightPoint(ballistics::ProjectileSpeed(a, 150, 3), a, 3);
  EXPECT_NEAR(landing.y, -4.0f * 150 / std::hypot(150.0f, 4.0f), 0.1f);

  // The broadside speed lands the highest elevation at the range; another elevation lands at
  // range x sin(2 theta) / sin(2 x highest).
  float v = ballistics::ShortRangeSpeed(30, 50);
  auto reach = [&](float theta) { return v * v * std::sin(2 * theta * engine::Mathf::Deg2Rad) / ballistics::kGravity; };
  EXPECT_NEAR(reach(30), 50, 1e-3f);
  EXPECT_NEAR(reach(10), 50 * std::sin(20 * engine::Mathf::Deg2Rad) / std::sin(60 * engine::Mathf::Deg2Rad), 1e-3f);

  struct Points {
    int reward, longRange, broadside;
  };
  for (Points p : {Points{5, 5, 2}, Points{15, 15, 8}, Points{25, 25, 12}, Points{7, 7, 4}, Points{0, 0, 0}}) {
    EXPECT_EQ(ballistics::LongRangePoints(p.reward), p.longRange);
    EXPECT_EQ(ballistics::BroadsidePoints(p.reward), p.broadside) << p.reward;
  }
  struct Pitch {
    float pitch, elevation;
  };
  // A level barrel reads 0 and sends 360: the same flight as 0.
  for (Pitch p : {Pitch{350, 10}, Pitch{10, -10}, Pitch{0, 360}, Pitch{270, 90}, Pitch{90, -90}})
    EXPECT_FLOAT_EQ(ballistics::ElevationFromPitch(p.pitch), p.elevation) << p.pitch;
}

class FlightTest : public ::testing::Test {
 protected:
  BattleDevice d;
};

TEST_F(FlightTest, ALongRangeShotLandsAtItsAimPointAfterItsFlightTime) {
  ShipController& ship = d.ship("AI_nina", {0, 0, 0});
  ParticleEfects* fx = d.on([] { return ParticleEfects::Instance(); });
  Vector3 from{0, 4, 0}, aim{0, 0, 150};
  d.on([&] { ship.GetComponent<GunRPC>()->ShootLR(from, aim, Vector3::Distance(from, aim), 20, {1, d.device.time().time}); });
  std::uint64_t before = fx->WaterSplashParticles->totalEmitted();
  int frames = 0;
  Vector3 splash;
  while (fx->WaterSplashParticles->totalEmitted() == before && frames < 400) {
    d.frames(1);
    ++frames;
    if (fx->WaterSplashParticles->totalEmitted() != before) splash = fx->WaterSplashParticles->requests().back().point;
  }
  EXPECT_NEAR(frames / 60.0f, 3.0f, 0.05f) << "the flight time";
  EXPECT_EQ(fx->WaterSplashParticles->totalEmitted(), before + 15);
  EXPECT_NEAR(splash.z, 150.0f, 2.0f);
  EXPECT_NEAR(splash.y, 0.2f, 0.01f) << "the splash is raised 0.2 above the water";
}

TEST_F(FlightTest, ALateBroadsideStartsAlongItsArcAndOneInTheTutorialAtTheMuzzle) {
  ShipController& ship = d.ship("AI_nina", {0, 0, 0});
  for (bool tutorial : {false, true}) {
    d.match->tutorial = tutorial;
    BallShortRange* ball = d.on([&] {
      ship.GetComponent<GunRPC>()->ShootSR({0, 3, 200}, Quaternion::identity(), 10, 25, 10, {1, d.device.time().time - 0.3});
      // The pool hands out the first idle ball: the one just started is the last busy one.
      BallShortRange* last = nullptr;
      for (const auto& o : ParticleEfects::Instance()->ShortRangeBalls)
        if (o && o->activeSelf()) last = o->GetComponent<BallShortRange>();
      return last;
    });
    ASSERT_NE(ball, nullptr);
    float t = (tutorial ? 0.0f : 0.3f) + d.device.time().deltaTime;
    EXPECT_TRUE(Vector3::ApproxEqual(ball->CnnBll->localPosition(), ballistics::FlightPoint(25, 10, t), 1e-3f))
        << (tutorial ? "tutorial" : "battle");
  }
}

TEST_F(FlightTest, ABallHitsAShipOnceForItsOwnersDeviceAndLeavesAFire) {
  ShipController& shooter = d.ship("AI_nina", {0, 0, 0});
  ShipController& target = d.ship("AI_hms_surprise", {0, 0, 100});
  ShipGameStats& points = *shooter.GetComponent<ShipGameStats>();
  int health = target.CurentHealth();
  // A broadside ball aimed level at the target's hull from 20 units short of it.
  Vector3 from = target.transform().position() + Vector3(0, 2, -40);
  d.on([&] { shooter.GetComponent<GunRPC>()->ShootSR(from, Quaternion::identity(), 0, 60, 10, {1, d.device.time().time}); });
  d.seconds(1);
  EXPECT_EQ(target.CurentHealth(), health - 10);
  EXPECT_EQ(points.Points(), ballistics::BroadsidePoints(target.DamageReward()));
  EXPECT_EQ(target.Flames->childCount(), 1) << "a burning spot under Flames";

  // A long-range ball of the target's own flies on through its own hull.
  int before = target.CurentHealth();
  Vector3 muzzle = target.transform().position() + Vector3(0, 1, -5);
  Vector3 aim = target.transform().position() + Vector3(0, 0, 120);
  d.on([&] { target.GetComponent<GunRPC>()->ShootLR(muzzle, aim, Vector3::Distance(muzzle, aim), 20, {1, d.device.time().time}); });
  d.seconds(3.5f);
  EXPECT_EQ(target.CurentHealth(), before);
}

}  // namespace
