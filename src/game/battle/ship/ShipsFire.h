#pragma once
// A fire left on a hull by a broadside hit, under the ship's "Flames" holder: it keeps the
// flames burning every 0.1 seconds while it exists.
#include "engine/core/Component.h"

namespace game {

class ShipsFire final : public engine::Component {
 public:
  static constexpr float kInterval = 0.1f;

  void OnEnable() override;

 private:
  engine::Co burn();
};

}  // namespace game
