#pragma once
// The team battle scene ("TeamBattle"): the battle skeleton with the team controller, the
// map (always the rotation's first), the list screen on the info panel's rows, the chat,
// the weather and the camera that watches the battle once the local ship is gone.
#include "engine/core/Device.h"
#include "engine/core/Scene.h"
#include "game/scenes/GameContent.h"

namespace game {

// How a team battle is set up on this device (settings, tests, the headless game).
struct TeamBattleSetup {
  int players = 6;               // ships per battle, and the room's player limit
  float fillStepSeconds = 0.0f;  // the waiting list's fill step; 0: the game's random 1 to 5 s
};

void buildTeamBattleScene(engine::Scene& scene);

// Loads the team battle scene (at the end of the current frame, or at once before the
// first frame).
void startTeamBattle(engine::Device& device, const BattleSetup& setup, const TeamBattleSetup& team);

}  // namespace game
