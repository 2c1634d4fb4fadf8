#pragma once
// A map as its file in data/maps describes it (docs/maps.md has the format): the sea, the
// islands as a few numbers each, the spawn places, and the colours of water, sky, land and
// ambient light. Reading checks everything the builder and the battle rely on, so a map
// that reads is a map that builds.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/math/Color.h"
#include "engine/nav/NavMeshSource.h"

namespace game {

// An island or mountain: a hill of height field around (x, z). Land never reaches past
// `radius` from the centre; `roughness` (0..1) frays its outline and its slopes, and `seed`
// picks the shape, so the same numbers give the same island on every device.
struct IslandShape {
  float x = 0.0f;
  float z = 0.0f;
  float radius = 100.0f;
  float height = 50.0f;  // the peak above sea level
  std::uint32_t seed = 1;
  float roughness = 0.5f;
};

// A place on the water where a ship is put: its position at sea level and its heading in
// degrees (0 faces +z, 90 faces +x).
struct SpawnPlace {
  float x = 0.0f;
  float z = 0.0f;
  float heading = 0.0f;
};

// The colours the land takes from the shore up.
struct LandColours {
  engine::Color sand{0.84f, 0.77f, 0.56f, 1.0f};
  engine::Color grass{0.31f, 0.50f, 0.22f, 1.0f};
  engine::Color rock{0.47f, 0.44f, 0.41f, 1.0f};
};

struct MapData {
  // The fewest spawn places a map may have: ten ships are placed by index at a map change,
  // and a team battle puts each team on its own row.
  static constexpr std::size_t kMinSpawnPlaces = 12;
  static constexpr std::size_t kMinTeamSpawnPlaces = 8;
  // How far a spawn place keeps from the edge of any island, so a ship is never put on land.
  static constexpr float kSpawnClearance = 40.0f;

  std::string MapName;
  engine::SeaArea sea;  // level 0: the sea surface of every map
  engine::Color waterColor{0.10f, 0.33f, 0.45f, 1.0f};
  engine::Color waterDeepColor{0.03f, 0.12f, 0.20f, 1.0f};
  float waveHeight = 0.5f;
  engine::Color skyZenith{0.33f, 0.55f, 0.85f, 1.0f};
  engine::Color skyHorizon{0.78f, 0.87f, 0.95f, 1.0f};
  engine::Color ambient{0.45f, 0.48f, 0.52f, 1.0f};
  LandColours land;
  std::vector<IslandShape> islands;
  std::vector<SpawnPlace> spawnPositions;
  std::vector<SpawnPlace> spawnPositionsTeamRed;
  std::vector<SpawnPlace> spawnPositionsTeamBlue;
};

// A map file's text; the error names the field that is wrong.
engine::Result<MapData> ParseMapData(std::string_view json);
engine::Result<MapData> LoadMapFile(const std::filesystem::path& file);

// The rotation file (data/maps/index.json): the map file names in rotation order. Only
// plain file names ending in ".json" are taken, so the index cannot point outside its folder.
engine::Result<std::vector<std::string>> ParseMapIndex(std::string_view json);

}  // namespace game
