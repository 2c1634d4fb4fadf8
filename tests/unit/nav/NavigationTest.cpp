// The sea's navigation mesh and the agents that sail on it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "unit/physics/PhysicsScene.h"

using namespace engine;
using salvo_test::boxMesh;

namespace {

// A sea of 200 x 200 with one island of 40 x 40 in its middle, rising to 8 above the water.
NavMeshSource mapWithIsland() {
  NavMeshSource source;
  // The first four numbers are the low x and z and the high x and z, and the last is the water
  // level.
  source.sea = {-100, -100, 100, 100, 0};
  // The box is 10 high around y = 3, so it reaches from -2 to 8 and cuts through the water level.
  source.islands.push_back(boxMesh({0, 3, 0}, {40, 10, 40}));
  return source;
}

// The island is centred on the origin, so half its side, 20, is compared with each coordinate.
// Height is ignored, and a margin widens the square on all sides.
bool insideIsland(Vector3 p, float margin = 0.0f) { return std::fabs(p.x) < 20 + margin && std::fabs(p.z) < 20 + margin; }

float yawOf(const Transform& t) { return t.eulerAngles().y; }

// Tests bake a map into nav, place a ship with makeAgent(), give it a destination and step the
// device, which moves it. A heading of 0 faces +z and 90 faces +x. The expected times and
// distances rest on the agent's settings: 10 units a second, 90 degrees a second and a stop 1 unit
// before the goal.
class NavigationTest : public ::testing::Test {
 protected:
  NavMeshAgent& makeAgent(Vector3 at, float headingDegrees) {
    GameObject& ship = device.scene().CreateGameObject("ship");
    // The ship is placed before the agent is added, so the agent starts from this position and not
    // from the origin.
    ship.transform().SetPositionAndRotation(at, Quaternion::Euler(0, headingDegrees, 0));
    auto& agent = ship.AddComponent<NavMeshAgent>();
    agent.setSpeed(10);
    agent.setAngularSpeed(90);
    agent.setStoppingDistance(1);
    return agent;
  }

  // The order of these members matters: the scope and the navigation both need the device, so it
  // is built first and destroyed last.
  Device device{{.name = "test", .logLevel = "off"}};
  Device::Scope scope{device};
  Navigation& nav = device.local<Navigation>();
};

// Sent from the west of the island to its east, heading straight at it.
TEST_F(NavigationTest, AnAgentSailsAroundAnIslandToTheFarSide) {
  ASSERT_TRUE(nav.Bake(mapWithIsland()));
  NavMeshAgent& agent = makeAgent({-60, 0, 0}, 90);
  ASSERT_TRUE(agent.SetDestination({60, 0, 0}));
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Complete);
  EXPECT_GT(agent.remainingDistance(), 100.0f);
  Transform& ship = agent.transform();

  // The largest turn allowed in one frame, which is 1.5 degrees at 60 frames a second. DeltaAngle
  // below keeps a step across 360 from counting as a full turn.
  const float turnPerFrame = 90.0f * device.options().frameTime;
  float closest = 1e9f;
  int frames = 0;
  // The loop ends on arrival, with a small tolerance for rounding, or after 2400 frames if the
  // ship never gets there.
  for (; frames < 60 * 40 && Vector3::Distance(ship.position(), {60, 0, 0}) > 1.0f + 1e-3f; ++frames) {
    const float yaw = yawOf(ship);
    device.step();
    const Vector3 p = ship.position();
    ASSERT_FALSE(insideIsland(p, 1.0f)) << "frame " << frames << " at " << p << ": it kept clear of the land";
    EXPECT_LE(std::fabs(Mathf::DeltaAngle(yaw, yawOf(ship))), turnPerFrame + 1e-2f) << "it turns at its rate";
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    // The larger coordinate minus 20 is the gap to the island's square: at x = 5 and z = -23 it is
    // 3. The smallest gap of the voyage is kept.
    closest = std::min(closest, std::max(std::fabs(p.x), std::fabs(p.z)) - 20.0f);
  }
  EXPECT_NEAR(Vector3::Distance(ship.position(), {60, 0, 0}), 1.0f, 0.05f) << "it stops at its stopping distance";
  EXPECT_LT(frames * device.options().frameTime, 20.0f) << "about 130 units of path at 10 units/s, with its turns";
  EXPECT_LT(closest, 4.0f) << "it went round the island, not round the map";
  // Arrival does not clear the path. It shows in the remaining distance falling to the stopping
  // distance.
  EXPECT_TRUE(agent.hasPath());
  EXPECT_LE(agent.remainingDistance(), 1.0f + 1e-3f);

  // It waits there.
  const Vector3 stopped = ship.position();
  for (int i = 0; i < 30; ++i) device.step();
  EXPECT_TRUE(Vector3::ApproxEqual(ship.position(), stopped, 1e-4f));
  EXPECT_EQ(agent.velocity(), Vector3::zero());
}

TEST_F(NavigationTest, AStoppedAgentHoldsAndAResetOneForgetsItsPath) {
  ASSERT_TRUE(nav.Bake(mapWithIsland()));
  // The course along x = -60 stays 40 units clear of the island, so the ship sails straight and
  // its distance can be predicted.
  NavMeshAgent& agent = makeAgent({-60, 0, -60}, 0);
  ASSERT_TRUE(agent.SetDestination({-60, 0, 60}));
  for (int i = 0; i < 30; ++i) device.step();
  const Vector3 sailed = agent.transform().position();
  EXPECT_GT(sailed.z, -60.0f + 4.0f) << "half a second at 10 units/s, straight ahead";
  EXPECT_NEAR(agent.velocity().z, 10.0f, 0.5f);

  // Stopping freezes the position but keeps the path, so clearing the flag is enough to sail on
  // without a new destination.
  agent.setIsStopped(true);
  for (int i = 0; i < 30; ++i) device.step();
  EXPECT_EQ(agent.transform().position(), sailed);
  EXPECT_TRUE(agent.hasPath());
  agent.setIsStopped(false);
  device.step();
  EXPECT_GT(agent.transform().position().z, sailed.z);

  // A reset drops the path for good. The remaining distance then reads 0 as well, so only
  // hasPath() tells this state from an arrival.
  agent.ResetPath();
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0.0f);
  const Vector3 held = agent.transform().position();
  for (int i = 0; i < 10; ++i) device.step();
  EXPECT_EQ(agent.transform().position(), held);
}

TEST_F(NavigationTest, DestinationsThatCannotBeReached) {
  NavMeshAgent& agent = makeAgent({-60, 0, 0}, 90);
  EXPECT_FALSE(agent.SetDestination({60, 0, 0})) << "no mesh baked yet";

  // A wall of land from shore to shore splits the sea in two.
  NavMeshSource split;
  split.sea = {-100, -100, 100, 100, 0};
  // The wall is 10 wide, from x = -5 to 5, and its length of 260 overlaps the 200 of the sea at
  // both ends, so there is no way round.
  split.islands.push_back(boxMesh({0, 3, 0}, {10, 10, 260}));
  ASSERT_TRUE(nav.Bake(split));
  EXPECT_FALSE(agent.SetDestination({500, 0, 0})) << "far off the sea";
  EXPECT_FALSE(agent.hasPath());

  // A goal in water that cannot be reached is still accepted. The path is then Partial, and
  // destination() gives the point where it ends, not the one asked for.
  ASSERT_TRUE(agent.SetDestination({60, 0, 0}));
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Partial) << "beyond the wall";
  EXPECT_LT(agent.destination().x, -5.0f) << "the path ends on this side of it";
  // Ten seconds are ample for the 55 units to the wall, and every frame checks that the ship stays
  // on its own side.
  for (int i = 0; i < 60 * 10; ++i) {
    device.step();
    ASSERT_LT(agent.transform().position().x, -5.0f);
  }
  EXPECT_NEAR(agent.transform().position().x, agent.destination().x, 1.5f) << "as near as the sea allows";

  std::vector<Vector3> corners;
  EXPECT_EQ(nav.mesh()->CalculatePath({-60, 0, 0}, {60, 0, 0}, corners), NavMeshPathStatus::Partial);
  EXPECT_EQ(nav.mesh()->CalculatePath({-60, 0, 0}, {-60, 0, 50}, corners), NavMeshPathStatus::Complete);
  // The two corners are the start and the end, with no turn between them.
  ASSERT_EQ(corners.size(), 2u) << "open water: straight there";
  EXPECT_EQ(nav.mesh()->CalculatePath({-60, 0, 0}, {900, 0, 0}, corners), NavMeshPathStatus::Invalid);
}

TEST_F(NavigationTest, TheMeshKeepsAnAgentsRadiusFromLandAndFromTheEdge) {
  ASSERT_TRUE(nav.Bake(mapWithIsland()));
  const NavMesh& mesh = *nav.mesh();
  Vector3 p;
  // The point lies 3 above the water and is brought down to it. The second argument is how far the
  // search may reach.
  ASSERT_TRUE(mesh.SamplePosition({-60, 3, 30}, 5, p)) << "open water";
  EXPECT_NEAR(p.x, -60, 1e-3f);
  EXPECT_NEAR(p.z, 30, 1e-3f);
  EXPECT_NEAR(p.y, 0, 0.3f) << "at sea level";
  // The nearest water is more than 20 units away, beyond the reach of 5.
  EXPECT_FALSE(mesh.SamplePosition({0, 0, 0}, 5, p)) << "the middle of the island";
  // With a radius of 2 the nearest water is near x = -22, about 3 units away and within the reach
  // of 10. The bounds accept -24 to -21, which leaves room for the mesh's own precision.
  ASSERT_TRUE(mesh.SamplePosition({-19, 0, 0}, 10, p)) << "just inside its shore";
  EXPECT_LT(p.x, -20 - 1.0f) << "the nearest water lies off the shore, by about the radius of 2";
  EXPECT_GT(p.x, -20 - 4.0f);
  ASSERT_TRUE(mesh.SamplePosition({-100, 0, 0}, 10, p)) << "the edge of the sea";
  EXPECT_GT(p.x, -100 + 1.0f);
}

TEST_F(NavigationTest, AFailedBakeKeepsTheMeshThereWas) {
  ASSERT_TRUE(nav.Bake(mapWithIsland()));
  const NavMesh* before = nav.mesh();
  // The generation is compared along with the pointer, because a mesh rebuilt in place would keep
  // its address.
  const auto generation = nav.generation();

  struct Case {
    const char* what;
    NavMeshSource source;
  };
  NavMeshSource inverted = mapWithIsland();
  // The low corner lies beyond the high one on both axes.
  inverted.sea = {10, 10, -10, -10, 0};
  NavMeshSource broken = mapWithIsland();
  // One more index also leaves the list no longer made of whole triangles.
  broken.islands[0].triangles.push_back(99);
  NavMeshSource land = mapWithIsland();
  // At 400 x 400 the land covers the sea of 200 x 200 completely, so no water is left to build a
  // mesh from.
  land.islands = {boxMesh({0, 3, 0}, {400, 10, 400})};
  const Case cases[] = {{"a sea area turned inside out", inverted},
                        {"an island with a stray index", broken},
                        {"land over all the sea", land}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(nav.Bake(c.source, {}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(nav.mesh(), before);
    EXPECT_EQ(nav.generation(), generation);
  }
}

TEST_F(NavigationTest, AnAgentPlansAgainAfterARespawnAndOnANewMap) {
  ASSERT_TRUE(nav.Bake(mapWithIsland()));
  NavMeshAgent& agent = makeAgent({-60, 0, 0}, 90);
  ASSERT_TRUE(agent.SetDestination({60, 0, 60}));
  for (int i = 0; i < 30; ++i) device.step();

  // Respawned by its transform on the far side of the island.
  agent.transform().SetPositionAndRotation({60, 0, -60}, Quaternion::identity());
  // No new destination is given after the jump, so the agent has to plan again by itself from
  // where it now is. The 120 units take about 12 of the 20 seconds.
  for (int i = 0; i < 60 * 20; ++i) {
    device.step();
    ASSERT_FALSE(insideIsland(agent.transform().position()));
  }
  EXPECT_NEAR(Vector3::Distance(agent.transform().position(), {60, 0, 60}), 1.0f, 0.05f);

  // A new map without the island: the agent heads for the same point across open water.
  NavMeshSource open;
  open.sea = {-100, -100, 100, 100, 0};
  ASSERT_TRUE(nav.Bake(open));
  agent.transform().setPosition({-60, 0, -60});
  ASSERT_TRUE(agent.SetDestination({60, 0, 60}));
  // The straight line is the diagonal of a square of 120, about 169.7, and it runs through the
  // origin where the island stood. A path left over from the old map would be longer.
  EXPECT_NEAR(agent.remainingDistance(), std::sqrt(2.0f) * 120, 1.0f);
}

}  // namespace
