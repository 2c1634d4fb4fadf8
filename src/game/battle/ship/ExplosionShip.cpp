/*
 * On its first frame the object hides its hull, asks the shared effects for the blast and
 * schedules its own destruction; a missing reference only skips its step.
 */
#include "game/battle/ship/ExplosionShip.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "game/battle/weapons/ParticleEfects.h"

namespace game {

void ExplosionShip::Start() {
  if (Ship) {
    std::vector<engine::MeshRenderer*> renderers;
    Ship->gameObject().GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
    // Only the renderers go off, so the hull's objects stay active.
    for (engine::MeshRenderer* r : renderers) r->setEnabled(false);
  }
  if (ParticleEfects* fx = ParticleEfects::Instance(); fx && ShipExplosion)
    fx->PlayShipExplosionAtPoint(ShipExplosion->position());
  scene().Destroy(gameObject(), kLifetime);
}

}  // namespace game
