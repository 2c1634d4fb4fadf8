#pragma once
// Switches a ship's one-sided parts on its first frame: on the owner's device the HUD, the
// touch camera, the rigging sound and the listed renderers; on every other device the
// floating plate and the distance switch, with the range ring and the steering marker put
// away.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

namespace game {

class ShipNetworkSpliter final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Renderer>> MyPhotonViewRenderers;  // shown on the owner's device only

  void Start() override;
};

}  // namespace game
