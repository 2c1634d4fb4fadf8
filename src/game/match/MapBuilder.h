#pragma once
// Turns a map's data into the objects of a battle: the object tree named after the map (the
// content the battle map instantiates by name) with its islands and spawn places, and the
// device's navigation mesh for that sea. Also the sea surface every battle scene shares.
//
// A built map tree, at the world origin:
//   MapName
//     Island 0 .. Island n-1    tag "Mountain", layer Mountains: mesh, land material, collider
//     SpawnPositions            children "0", "1", ... : the free-for-all places, in file order
//     SpawnPositionsTeamRed     children "0", "1", ... : the red team's places
//     SpawnPositionsTeamBlue    children "0", "1", ... : the blue team's places
#include <memory>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/render/Material.h"
#include "game/match/Map.h"
#include "game/match/MapData.h"
#include "game/match/MapIsland.h"

namespace game {

// What a map's objects are made of, prepared once and shared by every build of the map.
struct MapAssets {
  MapData data;
  Map map;  // the rotation entry: name, water and sky materials, ambient colour
  std::shared_ptr<engine::Material> landMaterial;
  std::vector<IslandMeshes> islands;
  engine::NavMeshSource navigation;  // the sea and the islands in world space
};

// How far ships keep from land when they plan a path.
inline constexpr float kShipNavigationRadius = 8.0f;

std::shared_ptr<const MapAssets> prepareMap(MapData data);

// Fills `root` (the map's object, at the world origin) with the map's objects and bakes the
// device's navigation mesh for it. A bake that fails is logged; the map is built all the same.
void buildMap(engine::GameObject& root, const MapAssets& assets);

// Registers the template named MapName that builds the map.
void registerMapTemplate(engine::Device& device, std::shared_ptr<const MapAssets> assets);

// The sea surface of a battle scene: the object "WaterProDaytime" (tag "Water", layer
// Water) with a large thin box whose top is the sea level, and a sea mesh drawn (by its
// own renderer or a child's) with the water material of the map. The scene's own is used
// when it has one, and given a sea mesh when nothing on it draws; otherwise one is made.
engine::GameObject& ensureWaterSurface(engine::Scene& scene);
inline constexpr const char* kWaterSurfaceName = "WaterProDaytime";

}  // namespace game
