#pragma once
// The sea's sound, fading with its own height (it rides with the camera): every 0.1 s its
// volume becomes (1 - height x 0.01) x 0.1, so 0.1 at sea level and silent from 100 up.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

namespace game {

class OceanSound final : public engine::Component {
 public:
  static constexpr float kInterval = 0.1f;

  // The sea's volume heard at a height.
  static float VolumeAt(float height);

  void OnEnable() override;

 private:
  engine::Co follow();
};

}  // namespace game
