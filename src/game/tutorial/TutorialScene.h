#pragma once
// The "Tutorial" scene: the battle skeleton with an offline match controller, the lessons,
// their two checkpoints ahead of the player's spawn point, the target spawn points, the
// instruction line, the hand hint, the skip button and the tip line; with the autopilot
// (BattleSetup) the scripted player plays it.
#include "engine/core/Scene.h"

namespace game {

void buildTutorialScene(engine::Scene& scene);

}  // namespace game
