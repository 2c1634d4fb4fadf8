#pragma once
// The game without a window: the same scenes and components, stepped in real time at 60
// frames a second (so that its clock keeps pace with the other players'), for a number of
// seconds; then the scoreboard on stdout and, when asked, a JSON report of every ship this
// device knows. The offline tutorial has nobody to keep pace with: its frames run flat out,
// and with the autopilot the run ends once the scripted player has finished it.
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "UiScript.h"
#include "engine/core/Device.h"
#include "game/scenes/TeamBattleScene.h"

namespace salvo {

struct HeadlessOptions {
  float seconds = 60.0f;
  bool autopilot = false;
  std::optional<std::filesystem::path> report;
  // Take the report at the first frame on which the server time reaches this, not at the end.
  std::optional<double> reportAt;
  // Every call received, one JSON line each: {"t", "view", "name", "sender"}.
  std::optional<std::filesystem::path> trace;
  // The scene to play ("BattleMap" prints the scoreboard at the end).
  std::string scene = "BattleMap";
  // Run each frame; its end (or a quit from the game) ends the run early. A failed script
  // makes the exit code 3.
  UiScript* script = nullptr;
  std::filesystem::path dumpUi;  // the UI tree at exit, when set
  // A team battle room instead of free-for-all.
  std::optional<game::TeamBattleSetup> team;
  // Testing: the local ship runs itself aground this many seconds into the run.
  std::optional<float> scuttleAt;
  // The levels scene: the level to play ("SelectedLevel"); the run ends when it is won (0)
  // or lost, or when the seconds run out first (4, with the reason).
  std::optional<int> level;
};

// Exit codes: 0 played (or the scene ran as asked); 2 no such scene, or the report or UI
// tree could not be written; 3 could not play (the relay could not be reached, was full,
// or was lost for good; or the run ended out of a battle), with one line on `err` and the
// reason in the report's "error", or the UI script failed.
inline constexpr int kCouldNotPlay = 3;

int runHeadless(engine::Device& device, const HeadlessOptions& options, std::ostream& out, std::ostream& err);

}  // namespace salvo
