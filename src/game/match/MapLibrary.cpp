/*
 * Keeps one MapLibrary per device and fills it from a folder of map files. Load reads the index,
 * then parses, prepares and registers each map in index order, skipping those that fail. rotation_
 * and assets_ grow together, so the same index means the same map in both.
 */
#include "game/match/MapLibrary.h"

#include <fstream>
#include <sstream>

#include "platform/Paths.h"

namespace game {

const std::vector<Map>& MapLibrary::Rotation(engine::Device& device) {
  MapLibrary& self = device.local<MapLibrary>();
  if (!self.loaded_) Load(device, platform::contentDirectory(platform::processEnvironment()) / "maps");
  return self.rotation_;
}

bool MapLibrary::Load(engine::Device& device, const std::filesystem::path& directory) {
  MapLibrary& self = device.local<MapLibrary>();
  // Set before anything can fail, so a failed load is not tried again at each call of Rotation.
  self.loaded_ = true;
  self.rotation_.clear();
  self.assets_.clear();

  const std::filesystem::path indexFile = directory / "index.json";
  std::ifstream in(indexFile, std::ios::binary);
  if (!in) {
    device.log().error("maps: cannot read the map index {}", indexFile.string());
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto files = ParseMapIndex(text.str());
  if (!files) {
    device.log().error("maps: {}: {}", indexFile.string(), files.error().message);
    return false;
  }

  for (const std::string& file : *files) {
    auto data = LoadMapFile(directory / file);
    if (!data) {
      device.log().error("maps: skipped: {}", data.error().message);
      continue;
    }
    // Names must be unique because Find goes by them; the first in the index wins.
    if (Find(device, data->MapName)) {
      device.log().error("maps: skipped {}: a map named {} is already in the rotation", file, data->MapName);
      continue;
    }
    auto assets = prepareMap(std::move(*data));
    registerMapTemplate(device, assets);
    self.rotation_.push_back(assets->map);
    self.assets_.push_back(std::move(assets));
  }
  if (self.rotation_.empty()) device.log().error("maps: no map could be loaded from {}", directory.string());
  return !self.rotation_.empty();
}

// The library holds the result only until the next Load clears assets_.
const MapAssets* MapLibrary::Find(engine::Device& device, std::string_view mapName) {
  for (const auto& a : device.local<MapLibrary>().assets_)
    if (a->map.MapName == mapName) return a.get();
  return nullptr;
}

}  // namespace game
