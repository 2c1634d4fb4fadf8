#pragma once
// The levels-mode variant of a battery: everything as Gun, but its long-range fire only
// advances the barrel when a barrel is ready; it sends nothing and launches nothing.
#include "game/battle/weapons/Gun.h"

namespace game {

class NewGun final : public Gun {
 public:
  void ShootLongRange(engine::Vector3 hitPoint);
};

}  // namespace game
