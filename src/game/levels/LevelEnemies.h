#pragma once
// The enemies of a level, built into its holder from their data: an enemy ship wears the
// look of its ship class; a sea creature ("SeaSerpent") is made by code, a head and a row
// of humps over the water, and sinks out of sight when it dies.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "game/levels/LevelContent.h"

namespace game {

// Builds the enemy under `holder` (which is switched off): the returned object is the one
// the level's goal counts.
engine::GameObject& buildEnemyShip(engine::GameObject& holder, const LevelEnemy& enemy, int index);
engine::GameObject& buildSeaCreature(engine::GameObject& holder, const LevelEnemy& enemy, int index);

// The serpent's body, one mesh in its own frame (head towards +Z), `size` times 1.
std::shared_ptr<engine::Mesh> seaSerpentMesh();

}  // namespace game
