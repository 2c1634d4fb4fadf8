// Rays and line casts: what they hit, where, and which layers they see.
#include <gtest/gtest.h>

#include <cmath>

#include "unit/physics/PhysicsScene.h"

using namespace engine;
using namespace salvo_test;

namespace {

// Each component is checked on its own with an absolute tolerance, so a failure shows which axis
// is off while its message still prints both whole vectors.
void expectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
  EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
  EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}

// Members are built in the order written: the device, then the scope made from it, then the
// reference to its scene. They go in reverse, so the scope ends while its device still lives. Keep
// that order when adding members.
class QueryTest : public ::testing::Test {
 protected:
  Device device{{.name = "test", .logLevel = "off"}};
  Device::Scope scope{device};
  Scene& scene = device.scene();
};

TEST_F(QueryTest, ATapRayFindsTheSeaThroughWhatItsMaskLeavesOut) {
  // The sea and the crate share the vertical line x = 10, z = 10, so the mask alone decides which
  // of them a ray down that line reports.
  GameObject& sea = makeSea(scene);
  // A crate floating over the tap point, on a layer of its own: its top is at height 6.
  GameObject& crate = scene.CreateGameObject("crate");
  crate.setLayer(kShipLayer);
  crate.transform().setPosition({10, 5, 10});
  crate.AddComponent<BoxCollider>(Vector3{2, 2, 2});

  struct Case {
    const char* what;
    LayerMask mask;
    GameObject* expected;
    Vector3 point;
    float distance;
  };
  // The ray starts at height 50. The crate is centred at 5 with a half height of 1, so its top is
  // at 6 and the distance is 50 - 6 = 44; the water at 0 is 50 away. A null expected object stands
  // for a miss, and its point and distance are then not read.
  const Case cases[] = {
      {"water layer only: the crate is left out", LayerMask::Of(Layers::Water), &sea, {10, 0, 10}, 50},
      {"every layer: the crate is nearer", LayerMask::Everything(), &crate, {10, 6, 10}, 44},
      {"neither layer: nothing", ~LayerMask::Of({Layers::Water, kShipLayer}), nullptr, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool found = Physics::Raycast({10, 50, 10}, Vector3::down(), 1000, c.mask, hit);
    // This has to stop the test on a mismatch, because the checks below dereference both the hit
    // collider and the expected object.
    ASSERT_EQ(found, c.expected != nullptr);
    if (!found) continue;
    EXPECT_EQ(&hit.collider->gameObject(), c.expected);
    EXPECT_EQ(hit.transform, &c.expected->transform());
    // Both objects stand at the top of the scene, so the root of the hit is the object's own
    // transform. The plank test below covers a root that differs from the object hit.
    EXPECT_EQ(hit.root, &c.expected->transform());
    EXPECT_EQ(hit.rigidbody, nullptr);
    expectNear(hit.point, c.point);
    expectNear(hit.normal, Vector3::up());
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  }

  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({10, 50, 10}, Vector3::down(), 49.0f, LayerMask::Of(Layers::Water), hit))
      << "the sea is 50 away, beyond a 49 long ray";
  // A slanted ray: down and forward at 45 degrees from 10 up meets the water 10 ahead.
  ASSERT_TRUE(Physics::Raycast({0, 10, -10}, {0, -1, 1}, 1000, LayerMask::Of(Layers::Water), hit));
  expectNear(hit.point, {0, 0, 0});
  // The direction {0, -1, 1} is not of unit length, yet the distance is in world units: 10 down
  // and 10 forward give about 14.14, not the 10 that multiples of the given vector would give.
  EXPECT_NEAR(hit.distance, 10 * std::sqrt(2.0f), 1e-3f);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::up(), 1000, LayerMask::Everything(), hit)) << "the sky is empty";
}

// A broadside ball moves 10 units in one frame; the hull it crosses is 0.2 thick.
TEST_F(QueryTest, ALineCastCatchesAThinHullBetweenTwoFrames) {
  GameObject& ship = scene.CreateGameObject("ship");
  ship.AddComponent<Rigidbody>().setIsKinematic(true);
  GameObject& plank = ship.CreateChild("plank");
  // Layer, tag and collider belong to the child while the body belongs to the ship. The checks
  // below therefore show which facts of a hit come from the collider's own object and which from
  // further up.
  plank.setTag("Ship");
  plank.AddComponent<BoxCollider>(Vector3{0.2f, 3, 10}).setTrigger(true);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Linecast({-5, 0, 0}, {5, 0, 0}, LayerMask::Everything(), hit)) << "the hull lies between the two ends";
  // The plank is centred at x = 0 and 0.2 thick, so the face towards the start is at -0.1. That is
  // 5 - 0.1 = 4.9 from the start, and its normal points back along the cast.
  expectNear(hit.point, {-0.1f, 0, 0});
  expectNear(hit.normal, Vector3::left());
  EXPECT_NEAR(hit.distance, 4.9f, 1e-3f);
  EXPECT_TRUE(hit.collider->isTrigger()) << "queries hit triggers";
  EXPECT_EQ(hit.collider->tag(), "Ship");
  EXPECT_EQ(hit.root, &ship.transform());
  EXPECT_EQ(hit.rigidbody, ship.GetComponent<Rigidbody>());

  EXPECT_FALSE(Physics::Linecast({-5, 0, 0}, {-1, 0, 0}, LayerMask::Everything(), hit)) << "a segment that stops short";
  // No layer was set on the plank, so it is still on the default one, and taking that one out of
  // the mask hides it.
  EXPECT_FALSE(Physics::Linecast({-5, 0, 0}, {5, 0, 0}, ~LayerMask::Of(Layers::Default), hit)) << "its layer left out";
}

TEST_F(QueryTest, AQueryFindsACollidersObjectWhereItIsNow) {
  GameObject& ship = makeShip(scene, "ship", {0, 0, 0});
  // With one step taken first, the move below is a change to a hull already in the world, not its
  // first placement.
  device.step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 50, 0}, Vector3::down(), 100, LayerMask::Of(kShipLayer), hit));
  EXPECT_NEAR(hit.point.y, 3, 1e-3f) << "the hull's top: 1 up plus a radius of 2";

  // Moved (and turned) by its transform in this frame, before any physics step: the next
  // query already sees the hull at the new place.
  ship.transform().SetPositionAndRotation({40, 0, 0}, Quaternion::Euler(0, 90, 0));
  // The hull left x = 0, so this also fails if a copy of it stays behind at the old place.
  EXPECT_FALSE(Physics::Raycast({0, 50, 0}, Vector3::down(), 100, LayerMask::Of(kShipLayer), hit));
  ASSERT_TRUE(Physics::Linecast({45, 50, 0}, {45, -50, 0}, LayerMask::Of(kShipLayer), hit)) << "its bow now points along X";
  EXPECT_EQ(hit.root, &ship.transform());
  // This point is 5 along Z from the ship, where the bow would be had only the position been taken
  // over. Together with the hit at x = 45 it proves the turn as well as the move.
  EXPECT_FALSE(Physics::Linecast({40, 50, 5}, {40, -50, 5}, LayerMask::Of(kShipLayer), hit)) << "nothing to its side";

  // Scaling the ship up scales the hull with it.
  ship.transform().setLocalScale({2, 2, 2});
  ASSERT_TRUE(Physics::Raycast({40, 50, 0}, Vector3::down(), 100, LayerMask::Of(kShipLayer), hit));
  // The ship's origin is at height 0, so doubling the scale doubles the whole height of the top:
  // (1 + 2) * 2 = 6. Offset and radius both have to grow.
  EXPECT_NEAR(hit.point.y, 6, 1e-3f);
}

TEST_F(QueryTest, MeshIslandsAndBoundsAreWhereTheirObjectsPutThem) {
  GameObject& island = makeIsland(scene, {100, 0, 50}, {20, 12, 30});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({100, 100, 50}, Vector3::down(), 200, LayerMask::Of(kLandLayer), hit));
  expectNear(hit.point, {100, 10, 50});
  EXPECT_TRUE(hit.collider->CompareTag("Mountain"));
  ASSERT_TRUE(Physics::Raycast({0, 5, 50}, Vector3::right(), 200, LayerMask::Everything(), hit));
  // A ray at height 5 passes below the top at 10 and meets the side instead. The island is 20 wide
  // around x = 100, which puts that side at 90.
  expectNear(hit.point, {90, 5, 50});
  expectNear(hit.normal, Vector3::left());

  Collider* shore = island.GetComponent<Collider>();
  Bounds b = shore->bounds();
  // For a position of {100, 0, 50} and a size of {20, 12, 30} the box reaches 10 and 15 to either
  // side in X and Z. Its height of 12 runs from -2 to 10, so the base lies 2 below the given
  // position.
  expectNear(b.min(), {90, -2, 35});
  expectNear(b.max(), {110, 10, 65});
  EXPECT_EQ(shore->attachedRigidbody(), nullptr);
}

// A dynamic body is one compound in the world; its colliders still keep their own layers.
TEST_F(QueryTest, TheCollidersOfOneBodyKeepTheirOwnLayers) {
  Physics::setGravity(Vector3::zero());
  GameObject& wreck = scene.CreateGameObject("wreck");
  wreck.AddComponent<Rigidbody>();
  GameObject& mast = wreck.CreateChild("mast");
  // The mast stands right above the deck in the path of the same ray, so leaving out its layer
  // must uncover the deck and not lose the whole body.
  mast.setLayer(Layers::IgnoreRaycast);
  mast.transform().setLocalPosition({0, 4, 0});
  mast.AddComponent<BoxCollider>(Vector3{1, 1, 1});
  GameObject& deck = wreck.CreateChild("deck");
  deck.AddComponent<BoxCollider>(Vector3{4, 1, 4});

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down(), 100, LayerMask::Everything(), hit));
  EXPECT_EQ(&hit.collider->gameObject(), &mast);
  EXPECT_NEAR(hit.point.y, 4.5f, 1e-3f);
  // Same ray, other mask: the first hit moves from the mast's top at 4 + 0.5 to the deck's top at
  // 0.5. Filtering by the layer of the body's object could not tell the two apart.
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::down(), 100, LayerMask::DefaultRaycastLayers(), hit));
  EXPECT_EQ(&hit.collider->gameObject(), &deck) << "the mast is on the layer rays pass by default";
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, wreck.GetComponent<Rigidbody>());
  EXPECT_EQ(hit.root, &wreck.transform());
  EXPECT_EQ(deck.GetComponent<Collider>()->attachedRigidbody(), wreck.GetComponent<Rigidbody>());
}

TEST_F(QueryTest, DegenerateQueriesFindNothing) {
  // The sea is here so that a miss can only come from the query itself; the last cast, from the
  // same start, does hit it.
  makeSea(scene);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::zero(), 100, LayerMask::Everything(), hit)) << "no direction";
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down(), 0, LayerMask::Everything(), hit)) << "no length";
  EXPECT_FALSE(Physics::Linecast({0, 10, 0}, {0, 10, 0}, LayerMask::Everything(), hit)) << "a point";
  EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down())) << "the defaults: any length, the default layers";
}

}  // namespace

// Back-to-back queries skip the bookkeeping when nothing changed; each change in between,
// however it comes, must still be seen by the very next cast.
TEST_F(QueryTest, EveryChangeBetweenTwoCastsIsSeenByTheSecond) {
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so whatever a change needs has
    // to come in through these parameters.
    void (*change)(Scene&, GameObject& holder, GameObject& crate);
    bool hitAfter;
    float topAfter;  // height of the crate's top where the ray meets it
  };
  // The crate starts at height 5 with a half height of 1. Raising the holder by 3 gives 5 + 3 + 1
  // = 9, a Y scale of 3 gives 5 + 3 = 8, and a Y size of 1 gives 5 + 0.5 = 5.5.
  const Case cases[] = {
      {"the crate moved", [](Scene&, GameObject&, GameObject& c) { c.transform().setPosition({0, 8, 0}); }, true, 9},
      {"its holder moved", [](Scene&, GameObject& h, GameObject&) { h.transform().setPosition({0, 3, 0}); }, true, 9},
      {"its holder moved it aside", [](Scene&, GameObject& h, GameObject&) { h.transform().setPosition({50, 0, 0}); }, false, 0},
      {"it grew", [](Scene&, GameObject&, GameObject& c) { c.transform().setLocalScale({1, 3, 1}); }, true, 8},
      {"it was marked for destruction", [](Scene& s, GameObject&, GameObject& c) { s.Destroy(c); }, false, 0},
      {"its collider was marked for destruction",
       [](Scene& s, GameObject&, GameObject& c) { s.Destroy(*c.GetComponent<BoxCollider>()); }, false, 0},
      {"it was switched off", [](Scene&, GameObject&, GameObject& c) { c.SetActive(false); }, false, 0},
      {"its collider got smaller", [](Scene&, GameObject&, GameObject& c) { c.GetComponent<BoxCollider>()->setSize({2, 1, 2}); }, true, 5.5f},
      {"it left its holder", [](Scene&, GameObject& h, GameObject& c) {
         // The holder rises first, which carries the crate's top to 16. Detaching with false keeps
         // the local position, so the crate drops back to height 5 and its top to 6; keeping the
         // world position would leave it at 16.
         h.transform().setPosition({0, 10, 0});
         c.transform().SetParent(nullptr, false);
       }, true, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GameObject& holder = scene.CreateGameObject("holder");
    GameObject& crate = holder.CreateChild("crate");
    crate.transform().setLocalPosition({0, 5, 0});
    crate.AddComponent<BoxCollider>(Vector3{2, 2, 2});  // its top at height 6
    RaycastHit hit;
    ASSERT_TRUE(Physics::Linecast({0, 20, 0}, {0, -20, 0}, LayerMask::DefaultRaycastLayers(), hit));
    // The repeat is deliberate: nothing changed since the first cast, so the change below comes
    // right after a query that had no bookkeeping to do.
    ASSERT_TRUE(Physics::Linecast({0, 20, 0}, {0, -20, 0}, LayerMask::DefaultRaycastLayers(), hit));
    EXPECT_NEAR(hit.point.y, 6.0f, 1e-3f);

    k.change(scene, holder, crate);
    RaycastHit after;
    const bool hitAfter = Physics::Linecast({0, 20, 0}, {0, -20, 0}, LayerMask::DefaultRaycastLayers(), after);
    EXPECT_EQ(hitAfter, k.hitAfter);
    // The height means something only when a hit was both wanted and found; a wrong result has
    // already been reported above.
    if (hitAfter && k.hitAfter) EXPECT_NEAR(after.point.y, k.topAfter, 1e-3f);
    scene.Destroy(holder);
    // Destroying the holder takes its children along, but the crate of the last case has left it
    // and has to go separately. The crate can still be asked for its parent here because
    // destruction waits for the end of the frame.
    if (crate.transform().parent() == nullptr) scene.Destroy(crate);
    // The step ends the frame and so carries out the destruction, leaving the line of the cast
    // empty for the next case.
    device.step();
  }
}

// A collider that comes to stand under a body, by its own change of parent or by one further
// up, belongs to that body at the very next cast; and leaves it the same way.
TEST_F(QueryTest, ACastSeesTheBodyAColliderCameUnderByAChangeOfParent) {
  // The raft has no collider and lies far below the cast, so it can show up in a hit only as the
  // body of the crate.
  GameObject& raft = scene.CreateGameObject("raft");
  raft.transform().setPosition({0, -50, 0});
  Rigidbody& raftBody = raft.AddComponent<Rigidbody>();
  raftBody.setIsKinematic(true);
  GameObject& holder = scene.CreateGameObject("holder");
  GameObject& crate = holder.CreateChild("crate");
  crate.transform().setLocalPosition({0, 5, 0});
  crate.AddComponent<BoxCollider>(Vector3{2, 2, 2});
  // Checking the height on each call proves that a change of parent altered the owner alone.
  auto bodyHit = [] {
    RaycastHit hit;
    EXPECT_TRUE(Physics::Linecast({0, 20, 0}, {0, -20, 0}, LayerMask::DefaultRaycastLayers(), hit));
    EXPECT_NEAR(hit.point.y, 6.0f, 1e-3f) << "it stays where it was";
    return hit.rigidbody;
  };
  EXPECT_EQ(bodyHit(), nullptr);
  EXPECT_EQ(bodyHit(), nullptr);

  // Passing true keeps the world position. Otherwise the crate would follow the raft down to about
  // -45, out of reach of a cast that ends at -20.
  holder.transform().SetParent(&raft.transform(), true);
  EXPECT_EQ(bodyHit(), &raftBody) << "its holder went under the raft";
  holder.transform().SetParent(nullptr, true);
  EXPECT_EQ(bodyHit(), nullptr) << "and came out again";
  crate.transform().SetParent(&raft.transform(), true);
  EXPECT_EQ(bodyHit(), &raftBody) << "it went under the raft itself";
  // The holder is back at the top of the scene by now, so no body stands above the crate any more.
  crate.transform().SetParent(&holder.transform(), true);
  EXPECT_EQ(bodyHit(), nullptr);
}
