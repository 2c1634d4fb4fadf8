#pragma once
// The maps a device knows: read from data/maps once per device (the index gives the
// rotation order), each registered as a template named after the map. A map file that does
// not read is logged with the reason and left out of the rotation; the others still play.
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Device.h"
#include "game/match/Map.h"
#include "game/match/MapBuilder.h"

namespace game {

class MapLibrary {
 public:
  // The rotation, loaded from the game's content directory on first use.
  static const std::vector<Map>& Rotation(engine::Device& device);

  // Loads the maps listed in `directory`/index.json, replacing any rotation loaded before.
  // False when not one map could be loaded.
  static bool Load(engine::Device& device, const std::filesystem::path& directory);

  // The prepared map of that name, or null.
  static const MapAssets* Find(engine::Device& device, std::string_view mapName);

 private:
  bool loaded_ = false;
  std::vector<Map> rotation_;
  std::vector<std::shared_ptr<const MapAssets>> assets_;
};

}  // namespace game
