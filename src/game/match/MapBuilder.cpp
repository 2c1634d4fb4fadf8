/*
 * Builds maps in two stages, so that the costly part is done once. prepareMap turns the data into
 * materials, island meshes and a navigation source; registerMapTemplate gives that result to a
 * device, and each instantiation of the template runs buildMap, which creates the objects and
 * bakes the navigation mesh. Every build shares the prepared meshes and materials, so changing one
 * of them on a built map changes it for later builds too. The sea surface is separate from the map
 * trees and is found or made by ensureWaterSurface.
 */
#include "game/match/MapBuilder.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/math/Math.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "game/shared/Layers.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Quaternion;
using engine::Vector3;

// The sea surface reaches past the largest map, so the horizon never shows its edge.
constexpr float kWaterSize = 8000.0f;
// A cell is 8000 / 160 = 50 units wide, which makes 161 x 161 = 25921 vertices and 51200
// triangles.
constexpr int kWaterCells = 160;  // fine enough for the waves the sea shader draws

std::shared_ptr<Material> waterMaterial(const MapData& d) {
  auto m = std::make_shared<Material>();
  m->name = d.MapName + " Water";
  m->shader = engine::ShaderKind::Water;
  m->color = d.waterColor;
  m->SetColor("_DeepColor", d.waterDeepColor);
  m->SetFloat("_WaveHeight", d.waveHeight);
  return m;
}

std::shared_ptr<Material> skyMaterial(const MapData& d) {
  auto m = std::make_shared<Material>();
  m->name = d.MapName + " Sky";
  m->shader = engine::ShaderKind::Sky;
  m->color = d.skyZenith;
  m->SetColor("_HorizonColor", d.skyHorizon);
  return m;
}

// Children are created in list order and named by index, so child order is the order of the data.
// An empty list still leaves a holder, just without children.
void addSpawnHolder(GameObject& root, const char* name, const std::vector<SpawnPlace>& places) {
  GameObject& holder = root.CreateChild(name);
  for (std::size_t i = 0; i < places.size(); ++i) {
    GameObject& place = holder.CreateChild(std::to_string(i));
    place.transform().SetPositionAndRotation({places[i].x, 0.0f, places[i].z}, Quaternion::Euler(0.0f, places[i].heading, 0.0f));
  }
}

std::shared_ptr<engine::Mesh> seaMesh() {
  constexpr int n = kWaterCells + 1;
  constexpr float step = kWaterSize / kWaterCells;
  std::vector<Vector3> vertices;
  std::vector<engine::Vector2> uv;
  std::vector<Vector3> normals(n * n, Vector3::up());
  std::vector<std::uint32_t> triangles;
  vertices.reserve(n * n);
  uv.reserve(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      vertices.push_back({-kWaterSize / 2 + i * step, 0.0f, -kWaterSize / 2 + j * step});
      uv.push_back({static_cast<float>(i) / kWaterCells, static_cast<float>(j) / kWaterCells});
    }
  triangles.reserve(kWaterCells * kWaterCells * 6);
  for (int j = 0; j < kWaterCells; ++j)
    for (int i = 0; i < kWaterCells; ++i) {
      // Corner b is one row on from a, c one column on, d both: column 2 of row 1 gives a = 163, b
      // = 324, c = 164, d = 325. Both triangles wind the same way, facing up like the normals;
      // reversing the order would turn the sea face down.
      const auto a = static_cast<std::uint32_t>(j * n + i), b = a + n, c = a + 1, d = a + n + 1;
      triangles.insert(triangles.end(), {a, b, c, c, b, d});
    }
  auto mesh = std::make_shared<engine::Mesh>("Sea");
  mesh->SetVertices(vertices);
  mesh->SetNormals(normals);
  mesh->SetUVs(uv);
  mesh->SetTriangles(triangles);
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

std::shared_ptr<const MapAssets> prepareMap(MapData data) {
  auto assets = std::make_shared<MapAssets>();
  assets->map = {data.MapName, waterMaterial(data), skyMaterial(data), data.ambient};

  auto land = std::make_shared<Material>();
  land->name = data.MapName + " Land";
  land->shader = engine::ShaderKind::Lit;  // the mesh's vertex colours carry sand, grass and rock
  assets->landMaterial = std::move(land);

  assets->navigation.sea = data.sea;
  for (const IslandShape& shape : data.islands) {
    IslandMeshes meshes = buildIslandMeshes(shape, data.land);
    // The island meshes are built around their own origin, while navigation needs world positions,
    // so this copy is shifted by the same x and z that buildMap gives the island object. It must
    // be made before the meshes are moved into the assets.
    assets->navigation.islands.push_back(
        meshes.surface->Transformed(engine::Matrix4x4::TRS({shape.x, 0.0f, shape.z}, Quaternion::identity(), Vector3::one())));
    assets->islands.push_back(std::move(meshes));
  }
  // Moved last, because everything above still reads the data.
  assets->data = std::move(data);
  return assets;
}

void buildMap(GameObject& root, const MapAssets& assets) {
  const MapData& d = assets.data;
  // One index serves both the island data and the prepared meshes, so the two lists must keep the
  // same length and order, as prepareMap leaves them.
  for (std::size_t i = 0; i < d.islands.size(); ++i) {
    GameObject& island = root.CreateChild("Island " + std::to_string(i));
    island.setTag("Mountain");
    island.setLayer(Layers::Mountains);
    island.transform().setLocalPosition({d.islands[i].x, 0.0f, d.islands[i].z});
    island.AddComponent<engine::MeshFilter>().setSharedMesh(assets.islands[i].mesh);
    island.AddComponent<engine::MeshRenderer>().setSharedMaterial(assets.landMaterial);
    // Collisions use the surface mesh, not the drawn one. Navigation is baked from the same
    // surface, so planned paths go round the shape that ships actually hit.
    island.AddComponent<engine::MeshCollider>().setMesh(assets.islands[i].surface);
  }
  addSpawnHolder(root, "SpawnPositions", d.spawnPositions);
  addSpawnHolder(root, "SpawnPositionsTeamRed", d.spawnPositionsTeamRed);
  addSpawnHolder(root, "SpawnPositionsTeamBlue", d.spawnPositionsTeamBlue);

  std::string error;
  if (!root.device().local<engine::Navigation>().Bake(assets.navigation, {.agentRadius = kShipNavigationRadius}, &error))
    root.device().log().error("map {}: no navigation mesh: {}", d.MapName, error);
}

void registerMapTemplate(engine::Device& device, std::shared_ptr<const MapAssets> assets) {
  // Copied out first, because the next call moves the assets into the builder and the order in
  // which its arguments are evaluated is not fixed. The builder then keeps the assets alive for as
  // long as it exists.
  std::string name = assets->map.MapName;
  device.templates().Register(std::move(name), [assets = std::move(assets)](GameObject& root) { buildMap(root, *assets); });
}

GameObject& ensureWaterSurface(engine::Scene& scene) {
  // Looking the sea up by name makes repeated calls harmless: the second finds the object and its
  // renderer, and adds nothing.
  GameObject* water = scene.Find(kWaterSurfaceName);
  if (!water) {
    water = &scene.CreateGameObject(kWaterSurfaceName);
    water->setTag("Water");
    water->setLayer(Layers::Water);
    // A box 1 high centred at -0.5 reaches from -1 to 0, so its top lies level with the drawn
    // surface.
    water->AddComponent<engine::BoxCollider>(Vector3{kWaterSize, 1.0f, kWaterSize}, Vector3{0.0f, -0.5f, 0.0f});
  }
  // A scene may draw its sea from a child; only a sea with nothing to draw gets a mesh.
  if (!water->GetComponentInChildren<engine::MeshRenderer>(true)) {
    water->AddComponent<engine::MeshFilter>().setSharedMesh(seaMesh());
    water->AddComponent<engine::MeshRenderer>().setCastShadows(false);
  }
  return *water;
}

}  // namespace game
