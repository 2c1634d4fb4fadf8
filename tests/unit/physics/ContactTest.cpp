// Trigger and collision hooks: who hears of a contact, and how often.
#include <gtest/gtest.h>

#include <cmath>

#include "unit/physics/PhysicsScene.h"

using namespace engine;
using namespace salvo_test;

namespace {

class ContactTest : public ::testing::Test {
 protected:
  // Runs `frames` frames, moving `ship` by `velocity` in every frame's Update time.
  void sail(GameObject& ship, Vector3 velocity, int frames) {
    for (int i = 0; i < frames; ++i) {
      ship.transform().setPosition(ship.transform().position() + velocity * device.options().frameTime);
      device.step();
    }
  }

  std::vector<ContactEvent> events;  // outlives the device, whose teardown runs no hooks into it
  Device device{{.name = "test", .logLevel = "off"}};
  Device::Scope scope{device};
  Scene& scene = device.scene();
};

// A hull of 12 along Z with radius 2 heads along X for an island whose shore is at x = 30.
TEST_F(ContactTest, AHullSailingIntoAnIslandRaisesOneTriggerEnter) {
  GameObject& island = makeIsland(scene, {40, 0, 0}, {20, 12, 20});
  island.AddComponent<ContactLog>(events);
  GameObject& ship = makeShip(scene, "ship", {0, 0, 0});
  ship.AddComponent<ContactLog>(events);
  GameObject& hull = ship.transform().Find("hull")->gameObject();
  hull.AddComponent<ContactLog>(events);

  // The hull's side (radius 2) reaches the shore when the ship is at x = 28, 2.8 s out.
  sail(ship, {10, 0, 0}, 186);  // 3.1 s: its side 3 units deep in the island
  EXPECT_EQ(countOf(events, "trigger", "ship", "island"), 1) << "the body's object hears of its collider's contact";
  EXPECT_EQ(countOf(events, "trigger", "hull", "island"), 1) << "and so does the collider's own object";
  EXPECT_EQ(countOf(events, "trigger", "island", "hull"), 1) << "both sides hear of it";
  EXPECT_EQ(events.size(), 3u) << "once, not once per frame while they overlap";
  ASSERT_FALSE(events.empty());
  EXPECT_NEAR(events.front().frame * device.options().frameTime, 2.8f, 0.05f);

  sail(ship, {0, 0, 0}, 30);
  EXPECT_EQ(events.size(), 3u) << "resting in the overlap raises nothing new";
  sail(ship, {-10, 0, 0}, 60);
  sail(ship, {10, 0, 0}, 60);
  EXPECT_EQ(countOf(events, "trigger", "ship", "island"), 2) << "again after the two were apart";
}

TEST_F(ContactTest, WhichPairsRaiseTriggerEnter) {
  struct Case {
    const char* what;
    bool otherHasBody;
    bool otherIsTrigger;
    bool shipHasBody;
    bool shipIsTrigger;
    int expectedOnShip;  // trigger enters; no case here raises a collision
  };
  // The ship's box sails through a box at x = 10.
  const Case cases[] = {
      {"two ships, both kinematic bodies with trigger hulls", true, true, true, true, 1},
      {"a ship and a static solid rock", false, false, true, true, 1},
      {"a ship and a static trigger checkpoint", false, true, true, true, 1},
      {"a ship with a solid hull and a static rock: nothing moves by physics", false, false, true, false, 0},
      {"two static colliders, one a trigger", false, true, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    Device d{{.name = "case", .logLevel = "off"}};
    Device::Scope s{d};
    GameObject& other = d.scene().CreateGameObject("other");
    other.transform().setPosition({10, 0, 0});
    if (c.otherHasBody) other.AddComponent<Rigidbody>().setIsKinematic(true);
    other.AddComponent<BoxCollider>(Vector3{2, 2, 2}).setTrigger(c.otherIsTrigger);
    GameObject& ship = d.scene().CreateGameObject("ship");
    if (c.shipHasBody) ship.AddComponent<Rigidbody>().setIsKinematic(true);
    ship.AddComponent<BoxCollider>(Vector3{2, 2, 2}).setTrigger(c.shipIsTrigger);
    ship.AddComponent<ContactLog>(events);
    for (int i = 0; i < 60; ++i) {
      ship.transform().setPosition({i * 0.25f, 0, 0});
      d.step();
    }
    EXPECT_EQ(countOf(events, "trigger", "ship", "other"), c.expectedOnShip);
    EXPECT_EQ(static_cast<int>(events.size()), c.expectedOnShip);
  }
}

TEST_F(ContactTest, TheHullsOfOneShipDoNotTouchEachOther) {
  GameObject& ship = makeShip(scene, "ship", {0, 0, 0});
  ship.AddComponent<ContactLog>(events);
  GameObject& stern = ship.CreateChild("stern");
  stern.transform().setLocalPosition({0, 1, -4});
  stern.AddComponent<SphereCollider>(3.0f).setTrigger(true);
  sail(ship, {5, 0, 0}, 30);
  EXPECT_TRUE(events.empty());
}

// Debris thrown off an exploding ship drops from 5 units onto the sea (top face at 0).
TEST_F(ContactTest, DebrisFallingOnTheSeaGetsCollisionEnterAtItsFirstContact) {
  GameObject& sea = makeSea(scene);
  sea.AddComponent<ContactLog>(events);
  GameObject& debris = scene.CreateGameObject("debris");
  debris.transform().setPosition({3, 5, -2});
  debris.AddComponent<BoxCollider>(Vector3{1, 1, 1});
  debris.AddComponent<Rigidbody>(2.0f);
  debris.AddComponent<ContactLog>(events);

  for (int i = 0; i < 90; ++i) device.step();  // 1.5 s
  ASSERT_EQ(countOf(events, "collision", "debris", "WaterProDaytime"), 1);
  ASSERT_EQ(countOf(events, "collision", "WaterProDaytime", "debris"), 1);
  EXPECT_EQ(events.size(), 2u) << "once, though it then lies on the water";

  const ContactEvent& onDebris = events[0].self == "debris" ? events[0] : events[1];
  const ContactEvent& onSea = events[0].self == "debris" ? events[1] : events[0];
  // Its bottom (4.5 above the water) falls 4.5 units in sqrt(2 * 4.5 / 9.81) = 0.958 s.
  EXPECT_NEAR(onDebris.frame * device.options().frameTime, 0.958f, 0.05f);
  const Collision& c = onDebris.collision;
  EXPECT_EQ(c.gameObject, &sea);
  EXPECT_EQ(c.collider, sea.GetComponent<Collider>());
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_NEAR(c.contactPoint.y, 0.0f, 0.05f) << "on the water's surface";
  EXPECT_NEAR(c.contactPoint.x, 3.0f, 0.51f) << "under the debris";
  EXPECT_NEAR(c.contactPoint.z, -2.0f, 0.51f);
  EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f) << "from the sea towards the debris";
  // It met the water at sqrt(2 * 9.81 * 4.5) = 9.4 units/s; the sea stood still.
  EXPECT_NEAR(c.relativeVelocity.y, 9.4f, 0.4f);
  EXPECT_EQ(onSea.collision.rigidbody, debris.GetComponent<Rigidbody>());
  EXPECT_NEAR(onSea.collision.normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(onSea.collision.relativeVelocity.y, -9.4f, 0.4f);
  EXPECT_NEAR(debris.transform().position().y, 0.5f, 0.05f) << "it rests on the water";
}

// A wreck part of two planks, one hanging lower: the lower one meets the water first.
TEST_F(ContactTest, ABodyOfSeveralCollidersReportsTheOneThatTouched) {
  GameObject& sea = makeSea(scene);
  sea.AddComponent<ContactLog>(events);
  GameObject& wreck = scene.CreateGameObject("wreck");
  wreck.transform().setPosition({0, 6, 0});
  wreck.AddComponent<Rigidbody>();
  wreck.AddComponent<ContactLog>(events);
  for (auto [name, at] : {std::pair{"high", Vector3{-2, 0, 0}}, std::pair{"low", Vector3{2, -1, 0}}}) {
    GameObject& plank = wreck.CreateChild(name);
    plank.transform().setLocalPosition(at);
    plank.AddComponent<BoxCollider>(Vector3{1, 0.5f, 1});
    plank.AddComponent<ContactLog>(events);
  }
  for (int i = 0; i < 90 && events.empty(); ++i) device.step();
  EXPECT_EQ(countOf(events, "collision", "WaterProDaytime", "low"), 1);
  EXPECT_EQ(countOf(events, "collision", "low", "WaterProDaytime"), 1);
  EXPECT_EQ(countOf(events, "collision", "wreck", "WaterProDaytime"), 1) << "the body's object hears of it too";
  EXPECT_EQ(countOf(events, "collision", "high", "WaterProDaytime"), 0);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(ContactTest, TheKinematicSwitchStopsAndRestartsTheFall) {
  GameObject& debris = scene.CreateGameObject("debris");
  debris.transform().setPosition({0, 100, 0});
  debris.AddComponent<SphereCollider>(0.5f);
  auto& body = debris.AddComponent<Rigidbody>();
  for (int i = 0; i < 30; ++i) device.step();
  const float falling = debris.transform().position().y;
  EXPECT_LT(falling, 99.0f);
  EXPECT_LT(body.velocity().y, -4.0f);

  // The ship it belonged to died: its body is made kinematic and stays where it is.
  body.setIsKinematic(true);
  for (int i = 0; i < 30; ++i) device.step();
  EXPECT_FLOAT_EQ(debris.transform().position().y, falling);

  body.setIsKinematic(false);
  for (int i = 0; i < 5; ++i) device.step();
  EXPECT_LT(debris.transform().position().y, falling - 0.4f) << "dynamic again, it goes on with the speed it had";

  body.setUseGravity(false);
  body.setVelocity(Vector3::zero());
  const float held = debris.transform().position().y;
  for (int i = 0; i < 30; ++i) device.step();
  EXPECT_NEAR(debris.transform().position().y, held, 1e-4f);

  body.AddForce({0, 10, 0}, ForceMode::VelocityChange);
  device.step();
  EXPECT_NEAR(body.velocity().y, 10.0f, 1e-3f);
}

TEST_F(ContactTest, AnExplosionThrowsBodiesAwayFromIt) {
  Physics::setGravity(Vector3::zero());
  auto makePart = [&](const char* name, Vector3 at) -> Rigidbody& {
    GameObject& o = scene.CreateGameObject(name);
    o.transform().setPosition(at);
    o.AddComponent<SphereCollider>(0.25f);
    return o.AddComponent<Rigidbody>(1.0f);
  };
  Rigidbody& near = makePart("near", {2, 0, 0});
  Rigidbody& far = makePart("far", {0, 0, 20});
  device.step();
  near.AddExplosionForce(10, Vector3::zero(), 8, 0, ForceMode::Impulse);
  far.AddExplosionForce(10, Vector3::zero(), 8, 0, ForceMode::Impulse);
  // 2 from the blast of radius 8: three quarters of the force, straight away from it.
  EXPECT_NEAR(near.velocity().x, 7.5f, 1e-3f);
  EXPECT_NEAR(near.velocity().y, 0.0f, 1e-3f);
  EXPECT_EQ(far.velocity(), Vector3::zero()) << "beyond the blast's radius";
}

}  // namespace

// Layers told never to touch: a hull standing in the sea hears of land but not of the sea,
// debris on another layer still lands in the water, and lifting the rule later lets the
// pair that already overlaps be heard.
TEST_F(ContactTest, IgnoredLayerPairsRaiseNothingUntilTheRuleIsLifted) {
  constexpr int kDebrisLayer = 12;
  PhysicsWorld& physics = device.local<PhysicsWorld>();
  physics.IgnoreLayerCollision(kShipLayer, Layers::Water);
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(Layers::Water, kShipLayer)) << "the rule goes both ways";
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(kShipLayer, kLandLayer));

  makeSea(scene).AddComponent<ContactLog>(events);
  makeIsland(scene, {40, 0, 0}, {20, 12, 20}).AddComponent<ContactLog>(events);
  GameObject& ship = makeShip(scene, "ship", {0, -0.5f, 0});  // its hull reaches under the water
  ship.AddComponent<ContactLog>(events);
  GameObject& debris = scene.CreateGameObject("debris");
  debris.setLayer(kDebrisLayer);
  debris.transform().setPosition({-20, 3, 0});
  debris.AddComponent<BoxCollider>(Vector3{1, 1, 1});
  debris.AddComponent<Rigidbody>(2.0f);
  debris.AddComponent<ContactLog>(events);

  sail(ship, {10, 0, 0}, 186);  // into the island's shore
  EXPECT_EQ(countOf(events, "trigger", "ship", "island"), 1);
  EXPECT_EQ(countOf(events, "trigger", "ship", "WaterProDaytime"), 0);
  EXPECT_EQ(countOf(events, "trigger", "WaterProDaytime", "hull"), 0);
  EXPECT_EQ(countOf(events, "collision", "debris", "WaterProDaytime"), 1) << "other layers keep meeting the sea";
  EXPECT_NEAR(debris.transform().position().y, 0.5f, 0.05f);
  RaycastHit hit;
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), 20, LayerMask(1u << Layers::Water), hit))
      << "queries still see the sea";

  physics.IgnoreLayerCollision(kShipLayer, Layers::Water, false);
  sail(ship, {0, 0, 0}, 3);
  EXPECT_EQ(countOf(events, "trigger", "ship", "WaterProDaytime"), 1) << "the hull was in the water all along";
  EXPECT_EQ(countOf(events, "trigger", "ship", "island"), 1) << "pairs heard before are not heard again";
}
