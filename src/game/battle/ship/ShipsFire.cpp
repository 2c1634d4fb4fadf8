/*
 * Starts an endless loop on enable that waits before each replay of the flames at the object's
 * current position.
 */
#include "game/battle/ship/ShipsFire.h"

#include "engine/core/Transform.h"
#include "game/battle/weapons/ParticleEfects.h"

namespace game {

void ShipsFire::OnEnable() { StartCoroutine(burn()); }

engine::Co ShipsFire::burn() {
  for (;;) {
    co_await engine::waitSeconds(kInterval);
    if (ParticleEfects* fx = ParticleEfects::Instance()) fx->PlayShipsFireAtPoint(transform().position());
  }
}

}  // namespace game
