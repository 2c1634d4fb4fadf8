#pragma once
// Lets a panel's animator show: while it plays "In" the panel fades in over the clip, while
// it plays "Out" it fades out, and at rest it shows at its own alpha. It drives the fade
// group on its object (made if there is none).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Animator;
class CanvasGroup;

class PanelFade final : public Component {
 public:
  void Awake() override;
  void LateUpdate() override;

 private:
  Ref<Animator> animator_;
  Ref<CanvasGroup> group_;
  float restAlpha_ = 1.0f;
};

}  // namespace engine
