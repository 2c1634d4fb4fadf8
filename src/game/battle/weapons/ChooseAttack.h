#pragma once
// The long-range ammunition chosen on this device (1 harpoons, 0 cannonballs): it decides
// what this device shows for every long-range shot it receives, whoever fired it. The first
// one made takes the role and survives scene loads; later ones remove themselves.
#include "engine/core/Component.h"

namespace game {

class ChooseAttack final : public engine::Component {
 public:
  int attackNo = 0;

  // This device's choice, or null when none was made.
  static ChooseAttack* instance();

  void SetHarpoon() { attackNo = 1; }
  void RemoveHarpoon() { attackNo = 0; }

  void Awake() override;
};

}  // namespace game
