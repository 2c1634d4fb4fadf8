/*
 * Ignores the call when ai() holds; otherwise an aim in range just advances the barrel.
 */
#include "game/battle/weapons/NewGun.h"

namespace game {

void NewGun::ShootLongRange(engine::Vector3 hitPoint) {
  if (ai()) return;
  engine::Vector3 aim;
  float distance = 0.0f;
  if (aimInRange(hitPoint, aim, distance)) advance();
}

}  // namespace game
