#pragma once
// A name plate in the world: a small world-space canvas above a ship (a health bar and a
// name) that turns to face the camera after every frame's updates and fades with distance,
// fully visible up to 200 units and gone at 400.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class UI_Ship final : public engine::Component {
 public:
  static constexpr float kFadeDistance = 200.0f;

  engine::Ref<engine::Transform> UiShip;  // the world-space canvas above the ship
  engine::Ref<engine::Image> HealthBar;
  engine::Ref<engine::Text> PlayerName;
  engine::Ref<engine::Transform> mainCamTrans;
  engine::Ref<engine::CanvasGroup> uiShipGroup;

  // The plate's fade at a distance from the camera: clamp(2 - d / 200, 0, 1).
  static float FadeAt(float distance);

  void Start() override;
  void LateUpdate() override;
};

}  // namespace game
