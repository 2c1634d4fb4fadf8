// Taking bodies and colliders out at run time: they leave queries and events at once.
#include <gtest/gtest.h>

#include <functional>

#include "unit/physics/PhysicsScene.h"

using namespace engine;
using namespace salvo_test;

namespace {

// Debris as the game has it: on touching water it takes its own body and collider away and
// sinks by its transform.
class SinkOnWater : public Component {
 public:
  explicit SinkOnWater(int& splashes) : splashes_(splashes) {}
  void OnCollisionEnter(const Collision& c) override {
    // Contacts with anything but water must neither count nor take the parts away.
    if (!c.gameObject->CompareTag("Water")) return;
    ++splashes_;
    scene().Destroy(*GetComponent<Rigidbody>());
    scene().Destroy(*GetComponent<Collider>());
    sinking_ = true;
  }
  void FixedUpdate() override {
    // World space keeps the sinking straight down however the debris was tilted when it hit.
    // Scaling by the step's time makes it 0.2 units per second, the figure the test below relies
    // on.
    if (sinking_) transform().Translate({0, -0.2f * Time::deltaTime(), 0}, Space::World);
  }

 private:
  // Owned by the test, which has to keep it alive for as long as steps can still bring a collision
  // here.
  int& splashes_;
  bool sinking_ = false;
};

class RemovalTest : public ::testing::Test {
 protected:
  // Looks 100 units straight down at one layer only, so that land or sea in the same place cannot
  // answer for the object asked about.
  bool rayFinds(Vector3 from, int layer) {
    RaycastHit hit;
    return Physics::Raycast(from, Vector3::down(), 100, LayerMask::Of(layer), hit);
  }

  std::vector<ContactEvent> events;
  Device device{{.name = "test", .logLevel = "off"}};
  Device::Scope scope{device};
  Scene& scene = device.scene();
};

TEST_F(RemovalTest, DebrisThatRemovesItsBodyAndColliderOnSplashingLeavesTheWorld) {
  makeSea(scene);
  GameObject& debris = scene.CreateGameObject("debris");
  debris.setLayer(kShipLayer);
  debris.transform().setPosition({0, 3, 0});
  debris.AddComponent<BoxCollider>(Vector3{1, 1, 1});
  debris.AddComponent<Rigidbody>();
  int splashes = 0;
  debris.AddComponent<SinkOnWater>(splashes);

  // The limit of 120 steps turns debris that never reaches the water into a failure instead of an
  // endless loop.
  int frame = 0;
  while (splashes == 0 && frame++ < 120) device.step();
  ASSERT_EQ(splashes, 1);
  EXPECT_FALSE(rayFinds({0, 50, 0}, kShipLayer)) << "gone from queries though Destroy waits for the end of the frame";
  EXPECT_EQ(debris.GetComponent<Rigidbody>(), nullptr);

  // Taken after the splash, so the fall before it does not enter the distance measured over the
  // next 60 steps.
  const float y = debris.transform().position().y;
  for (int i = 0; i < 60; ++i) device.step();
  EXPECT_EQ(splashes, 1) << "no more contacts";
  EXPECT_NEAR(debris.transform().position().y, y - 0.2f, 0.01f) << "one second of sinking at 0.2 units/s, nothing holds it";
}

// However a hull's collider leaves, the land it then sails into says nothing, and rays miss it.
TEST_F(RemovalTest, EveryWayOfRemovingAColliderTakesItOutOfQueriesAndEvents) {
  struct Case {
    const char* what;
    std::function<void(Scene&, GameObject& ship, GameObject& hull)> remove;
    // Left null where the removal is final; the loop then skips the part that brings the hull
    // back.
    std::function<void(GameObject& ship, GameObject& hull)> restore;
  };
  const Case cases[] = {
      {"the collider disabled", [](Scene&, GameObject&, GameObject& h) { h.GetComponent<Collider>()->setEnabled(false); },
       [](GameObject&, GameObject& h) { h.GetComponent<Collider>()->setEnabled(true); }},
      {"its object deactivated", [](Scene&, GameObject&, GameObject& h) { h.SetActive(false); },
       [](GameObject&, GameObject& h) { h.SetActive(true); }},
      {"the collider destroyed", [](Scene& s, GameObject&, GameObject& h) { s.Destroy(*h.GetComponent<Collider>()); }, nullptr},
      {"the ship destroyed", [](Scene& s, GameObject& ship, GameObject&) { s.Destroy(ship); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the device so that it outlives it: the island's log component holds on to
    // this vector while the device runs.
    std::vector<ContactEvent> log;
    Device d{{.name = "case", .logLevel = "off"}};
    // The physics calls name no device, so this inner scope is what makes rayFinds look into this
    // case's scene and not the fixture's.
    Device::Scope s{d};
    GameObject& island = makeIsland(d.scene(), {20, 0, 0}, {10, 10, 10});
    island.AddComponent<ContactLog>(log);
    GameObject& ship = makeShip(d.scene(), "ship", {0, 0, 0});
    // The collider sits on the ship's child, so three of the cases act on that child and the last
    // one on its parent.
    GameObject& hull = ship.transform().Find("hull")->gameObject();
    // The hull has to be in the world before it is taken out, or the checks after the removal
    // would prove nothing.
    d.step();
    ASSERT_TRUE(rayFinds({0, 50, 0}, kShipLayer));

    c.remove(d.scene(), ship, hull);
    EXPECT_FALSE(rayFinds({0, 50, 0}, kShipLayer)) << "in the same frame";
    // Into the middle of the island in the same frame: a destroyed ship is still there
    // until the frame ends, after this frame's physics step.
    ship.transform().setPosition({20, 0, 0});
    for (int i = 0; i < 10; ++i) d.step();
    EXPECT_TRUE(log.empty()) << "the island never met it";

    if (!c.restore) continue;
    c.restore(ship, hull);
    EXPECT_TRUE(rayFinds({20, 50, 0}, kShipLayer)) << "back in the world where its object now is";
    d.step();
    // The log was empty until the restore, so the one entry can only come from this step. The hull
    // did not move into the island now; being found inside it is enough.
    EXPECT_EQ(countOf(log, "trigger", "island", "hull"), 1) << "and it meets the island it is in";
  }
}

TEST_F(RemovalTest, AColliderWithoutItsBodyStaysWhereItIs) {
  GameObject& crate = scene.CreateGameObject("crate");
  crate.setLayer(kShipLayer);
  crate.transform().setPosition({0, 10, 0});
  crate.AddComponent<BoxCollider>(Vector3{1, 1, 1});
  Rigidbody& body = crate.AddComponent<Rigidbody>();
  // Lets the crate pick up speed first, so that a leftover velocity would show after the body is
  // gone.
  for (int i = 0; i < 10; ++i) device.step();
  EXPECT_EQ(crate.GetComponent<Collider>()->attachedRigidbody(), &body);

  scene.Destroy(body);
  EXPECT_EQ(crate.GetComponent<Collider>()->attachedRigidbody(), nullptr) << "static from the moment it was destroyed";
  const float y = crate.transform().position().y;
  for (int i = 0; i < 30; ++i) device.step();
  // Exact equality is right here: without a body no step should write to the transform at all.
  EXPECT_FLOAT_EQ(crate.transform().position().y, y) << "no body, no fall";
  EXPECT_TRUE(rayFinds({0, 50, 0}, kShipLayer)) << "the collider is still there";
}

TEST_F(RemovalTest, ADeviceGoesDownWithBodiesAndCollidersStillInTheWorld) {
  // Held by pointer so that the test picks the moment of destruction. The block below ends the
  // scope first, because the scope refers to the device and must not outlive it.
  auto d = std::make_unique<Device>(DeviceOptions{.name = "short", .logLevel = "off"});
  {
    Device::Scope s{*d};
    makeSea(d->scene());
    GameObject& debris = d->scene().CreateGameObject("debris");
    debris.transform().setPosition({0, 2, 0});
    // Objects with and without a body are both present, since the two kinds have to be taken down
    // along with the world.
    debris.AddComponent<SphereCollider>();
    debris.AddComponent<Rigidbody>();
    for (int i = 0; i < 10; ++i) d->step();
  }
  d.reset();  // under the address sanitizer: nothing is used after it went
  SUCCEED();
}

}  // namespace
