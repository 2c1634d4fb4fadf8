/*
 * Hands its object to the scene for delayed removal.
 */
#include "game/ambience/DestroyTime.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

void DestroyTime::Start() { scene().Destroy(gameObject(), TimeToDestroy); }

}  // namespace game
