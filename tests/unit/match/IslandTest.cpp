// Islands grown from their few numbers: where the land is, how high, which way it faces,
// and that every device grows the same one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "game/match/MapBuilder.h"
#include "game/match/MapIsland.h"
#include "game/shared/Layers.h"

using namespace engine;
using namespace game;

namespace {

// Grows islands from x, z, radius, height, seed and roughness, and checks their shape,
// repeatability and colours by height on the bare meshes. The last test goes the whole way: a
// MapData is prepared, registered as a template and built twice, so that mesh sharing and the
// land's collider can be checked in a scene.
TEST(Island, TheLandRisesToItsPeakInsideItsRadiusAndFacesUp) {
  for (IslandShape shape : {IslandShape{0, 0, 200, 120, 11, 0.6f}, IslandShape{0, 0, 60, 25, 3, 0.0f},
                            IslandShape{0, 0, 90, 160, 601, 1.0f}}) {
    SCOPED_TRACE(shape.seed);
    IslandMeshes island = buildIslandMeshes(shape, {});
    const Mesh& mesh = *island.mesh;
    ASSERT_GT(mesh.vertexCount(), 0);
    ASSERT_EQ(mesh.normals().size(), mesh.vertices().size());
    ASSERT_EQ(mesh.colors().size(), mesh.vertices().size());
    float top = -1e9f;
    std::size_t peak = 0;
    for (std::size_t v = 0; v < mesh.vertices().size(); ++v) {
      const Vector3 p = mesh.vertices()[v];
      // Only land above the water is held to the radius; the slope below may reach further. The
      // shapes sit at 0, 0, so hypot is the distance from the island's middle.
      if (p.y > 0) {
        EXPECT_LE(std::hypot(p.x, p.z), shape.radius) << "land past the island's radius";
      }
      if (p.y > top) {
        top = p.y;
        peak = v;
      }
    }
    EXPECT_NEAR(top, shape.height, 1e-3);
    // Triangles wound the other way would give this normal a negative y.
    EXPECT_GT(mesh.normals()[peak].y, 0.5f) << "the faces look up, to the sky";
    EXPECT_TRUE(island.surface->IsValid());
    // The mesh lists three indices per triangle, so the collision surface has exactly as many
    // triangles as the drawn one.
    EXPECT_EQ(island.surface->triangleCount() * 3, static_cast<int>(mesh.triangles().size()));
    const float bottom = std::min_element(mesh.vertices().begin(), mesh.vertices().end(),
                                          [](Vector3 a, Vector3 b) { return a.y < b.y; })->y;
    EXPECT_LT(bottom, 0.0f) << "the shore slopes into the water";
  }
}

TEST(Island, TheSameNumbersGrowTheSameIslandAndAnotherSeedAnother) {
  const IslandShape shape{0, 0, 150, 80, 42, 0.7f};
  const IslandMeshes a = buildIslandMeshes(shape, {});
  const IslandMeshes b = buildIslandMeshes(shape, {});
  EXPECT_EQ(a.mesh->vertices(), b.mesh->vertices());
  EXPECT_EQ(a.mesh->triangles(), b.mesh->triangles());
  IslandShape other = shape;
  other.seed = 43;
  EXPECT_NE(buildIslandMeshes(other, {}).mesh->vertices(), a.mesh->vertices());
}

TEST(Island, SandAtTheShoreRockOnTheHeights) {
  LandColours colours;
  colours.sand = Color::yellow();
  colours.grass = Color::green();
  colours.rock = Color::gray();
  const IslandMeshes island = buildIslandMeshes({0, 0, 200, 100, 5, 0.0f}, colours);
  const Mesh& mesh = *island.mesh;
  for (std::size_t v = 0; v < mesh.vertices().size(); ++v) {
    const float y = mesh.vertices()[v].y;
    // Only the ends of the height range are pinned down; between 1 and 80 the test leaves the
    // colour open.
    if (y < 1.0f) {
      EXPECT_EQ(mesh.colors()[v], colours.sand) << y;
    }
    if (y > 80.0f) {
      EXPECT_EQ(mesh.colors()[v], colours.rock) << y;
    }
  }
}

// Two builds of one map draw the same meshes and stand on the same land.
TEST(Island, BuildsOfAMapShareTheirMeshesAndStopRaysOnLand) {
  Device device{{.name = "island", .logLevel = "off"}};
  Device::Scope scope(device);
  MapData data;
  data.MapName = "Rock";
  data.sea = {-400, -400, 400, 400, 0};
  data.islands = {{100, -50, 120, 70, 9, 0.4f}};
  registerMapTemplate(device, prepareMap(data));

  GameObject* first = device.templates().Instantiate("Rock");
  GameObject* second = device.templates().Instantiate("Rock");
  ASSERT_TRUE(first && second);
  GameObject& a = first->transform().Find("Island 0")->gameObject();
  GameObject& b = second->transform().Find("Island 0")->gameObject();
  EXPECT_EQ(a.GetComponent<MeshFilter>()->sharedMesh(), b.GetComponent<MeshFilter>()->sharedMesh());
  EXPECT_EQ(a.tag(), "Mountain");
  // With the second build gone after the step, the ray can only hit the first, whose land must
  // outlive its twin.
  device.scene().Destroy(*second);
  device.step();

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({100, 500, -50}, Vector3::down(), 1000, LayerMask::Of(game::Layers::Mountains), hit));
  EXPECT_GT(hit.point.y, 20.0f) << "the island's middle stands high";
  EXPECT_EQ(&hit.collider->gameObject(), &a);
  // This point is 130 from the island's middle, past the radius of 120. A miss also shows that the
  // underwater slope does not reach this far.
  EXPECT_FALSE(Physics::Raycast({100 + 130, 500, -50}, Vector3::down(), 1000, LayerMask::Of(game::Layers::Mountains)));
}

}  // namespace
