#pragma once
// The "BattleMap 1" scene (build index 3): a level of the campaign, played on this device
// alone. The battle skeleton with the match controller in its offline, one-player form, the
// first map's layout, every level's enemies (only the chosen one shown), and the level
// screen (data/ui/levels/) with its completion and failure panels.
#include <filesystem>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/UiLoader.h"

namespace game {

inline constexpr const char* kLevelsScene = "BattleMap 1";
inline constexpr int kLevelsSceneIndex = 3;

// What "BattleMap 1" loads; the screen faults go to the log and back to the caller.
std::vector<engine::UiFault> buildLevelsScene(engine::Scene& scene);
std::vector<engine::UiFault> buildLevelsScene(engine::Scene& scene, const std::filesystem::path& uiDirectory);

// How the level being played stands, for the scripted player and the headless game.
enum class LevelOutcome { Playing, Complete, Failed };
LevelOutcome levelOutcome(engine::Device& device);

}  // namespace game
