#pragma once
// A tutorial target's name plate on the screen: it follows the ship, is fully visible up to
// 250 units from the camera and fades out by 500; behind the camera or farther it is hidden.
// It goes when its ship goes.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

class AiShipTutorial final : public engine::Component {
 public:
  static constexpr float kFullUpTo = 250.0f;
  static constexpr float kGoneAt = 500.0f;

  engine::Ref<engine::Transform> ParentP;       // the followed ship
  engine::Ref<engine::GameObject> guiGraph;     // the plate
  engine::Ref<engine::CanvasGroup> uiShipGroup; // its fade group
  engine::Vector2 offset;                       // the screen size, set at the first frame
  engine::Vector2 scale{1.0f, 1.0f};            // canvas units per screen pixel

  // The plate's opacity at `distance` from the camera.
  static float OpacityAt(float distance);
  // A plate for `ship` under `canvas`, named "AiShipTutorial" + the ship's name.
  static AiShipTutorial& Attach(engine::GameObject& canvas, engine::GameObject& ship);

  void Start() override;
  void LateUpdate() override;
};

}  // namespace game
