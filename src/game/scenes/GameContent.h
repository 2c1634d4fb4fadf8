#pragma once
// Everything the game registers with a device before it plays: the templates (ships,
// projectiles, effects, maps) and the scenes by name and build index:
//   "MainMenu" 0 (the menu), "TeamBattle" 1, "BattleMap" 2, "BattleMap 1" 3 (the levels),
//   "Tutorial" 5.
#include <filesystem>
#include <optional>

#include "engine/core/Device.h"

namespace game {

// How a battle scene is set up on this device (bots, tests, the headless game).
struct BattleSetup {
  bool autopilot = false;              // a captain sails the local ship
  std::optional<int> mapSeconds;       // every map's length, the first included
  std::optional<int> pauseSeconds;     // the pause between maps
};

void registerGameContent(engine::Device& device, const std::filesystem::path& contentDir);

// Loads the free-for-all battle scene (at the end of the current frame, or at once before
// the first frame).
void startBattle(engine::Device& device, const BattleSetup& setup = {});

// Builds the free-for-all battle scene into the device's scene (what "BattleMap" loads).
void buildBattleMapScene(engine::Scene& scene);

}  // namespace game
