// The autopilot plays through the controls: it picks a battery with its button, aims the
// pivot at the target and presses the shoot button under its current name.
#include <cmath>

#include <gtest/gtest.h>

#include "HudDevice.h"
#include "game/battle/ship/Autopilot.h"

using namespace game;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Something to shoot at: an object of its own with a target point, standing still.
engine::GameObject& target(hud_test::HudDevice& d, Vector3 at) {
  return *d.on([&] {
    engine::GameObject& o = d.device.scene().CreateGameObject("target");
    o.transform().setPosition(at);
    engine::GameObject& point = o.CreateChild("TargetPoint");
    point.setTag("TargetPoint");
    return &o;
  });
}

TEST(Autopilot, FiresTheDeckBatteryThroughTheCrosshairAtATargetAhead) {
  hud_test::HudDevice d;
  ShipController& ship = d.playerShip();
  target(d, {20, 0, 110});
  d.on([&] { ship.gameObject().AddComponent<Autopilot>(); });
  d.seconds(2.0f);
  ASSERT_FALSE(d.log->longAims.empty());
  EXPECT_TRUE(d.log->shortElevations.empty());
  EXPECT_EQ(d.ui().ShootBtn->name(), "ButtonLongRange");
  // The crosshair's point on the water is the target's.
  const Vector3 aim = d.log->longAims[0];
  EXPECT_LT(std::hypot(aim.x - 20, aim.z - 110), 1.0f);
}

TEST(Autopilot, FiresABroadsideAtATargetAbeamWithinItsReach) {
  struct Case {
    float side;
    const char* battery;
  };
  for (Case c : {Case{-40, "left"}, Case{40, "right"}}) {
    hud_test::HudDevice d;
    ShipController& ship = d.playerShip();
    target(d, {c.side, 0, 5});
    d.on([&] { ship.gameObject().AddComponent<Autopilot>(); });
    d.seconds(2.5f);
    ASSERT_FALSE(d.log->shortElevations.empty()) << c.battery;
    EXPECT_TRUE(d.log->longAims.empty()) << c.battery;
    Gun& chosen = hud_test::battery(ship, c.side < 0 ? GunType::LeftGuns : GunType::RightGuns);
    EXPECT_EQ(d.on([] { return MyCamera::ActiveGun(); }), &chosen) << c.battery;
    EXPECT_EQ(d.ui().ShootBtn->name(), "ButtonShortRange") << c.battery;
    // Raised just enough to carry the ball 40 over the water.
    const float highest = std::fabs(chosen.MaxNegRotX) * engine::Mathf::Deg2Rad;
    const float expected =
        0.5f * std::asin(std::hypot(c.side, 5.0f) / chosen.MaxRange() * std::sin(2 * highest)) * engine::Mathf::Rad2Deg;
    EXPECT_NEAR(d.log->shortElevations[0], expected, 1.0f) << c.battery;
  }
}

}  // namespace

namespace {

// Between maps every ship is hidden, which ends the pilot's loop; the next map and every
// respawn bring the ship back, and the pilot with it, as often as that happens.
TEST(Autopilot, FliesAgainEachTimeTheShipIsHiddenAndBroughtBack) {
  hud_test::HudDevice d;
  ShipController& ship = d.playerShip();
  target(d, {20, 0, 110});
  d.on([&] { ship.gameObject().AddComponent<Autopilot>(); });
  for (int round = 0; round < 3; ++round) {
    const std::size_t before = d.log->longAims.size();
    d.seconds(5.0f);
    EXPECT_GT(d.log->longAims.size(), before) << "round " << round;
    d.on([&] { ship.gameObject().SetActive(false); });
    d.seconds(6.0f);
    d.on([&] {
      engine::GameObject& place = d.device.scene().CreateGameObject("SpawnPlace");
      ship.RespawnShip(place.transform());
      d.device.scene().Destroy(place);
    });
  }
}

}  // namespace

namespace {

// Where running into something sinks the ship (the levels), the pilot keeps its distance:
// it sails round its target and clear of another one lying across its way, and keeps firing.
TEST(Autopilot, WithAStandOffItSailsRoundItsTargetClearOfEverythingAndFires) {
  hud_test::HudDevice d;
  ShipController& ship = d.playerShip();
  d.on([&] {
    ship.setSpeed(10.0f);
    ship.setRotationSpeed(7.0f);
  });
  engine::GameObject& inTheWay = target(d, {0, 0, 150});
  engine::GameObject& aimedAt = target(d, {20, 0, 260});
  auto& pilot = *d.on([&] { return &ship.gameObject().AddComponent<Autopilot>(); });
  pilot.standOff = 80.0f;
  pilot.decisionSeconds = 1.2f;
  float nearest = 1e9f;
  for (int i = 0; i < 60 * 90; ++i) {
    d.frames(1);
    const Vector3 here = ship.transform().position();
    for (engine::GameObject* o : {&aimedAt, &inTheWay})
      nearest = std::min(nearest, std::hypot(here.x - o->transform().position().x, here.z - o->transform().position().z));
  }
  EXPECT_GT(nearest, 30.0f) << "never near enough to run into either";
  EXPECT_GE(d.log->longAims.size(), 5u) << "firing all along";
  const Vector3 here = ship.transform().position();
  EXPECT_LT(std::hypot(here.x, here.z - 200.0f), 250.0f) << "still round the targets, not sailing away";
}

}  // namespace
