#pragma once
// The hand drawn over the water in the tutorial's lessons. Its animator's state says what
// it shows: "FingerTouch", a finger tapping (it presses down and lifts, over and over);
// "ClickAndDrag", a finger that presses and slides to the side.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace game {

class FingerHint final : public engine::Component {
 public:
  engine::Vector2 home;              // where the hand rests (anchored position)
  float dragLength = 260.0f;         // how far the drag slides, canvas units

  void Start() override;
  void LateUpdate() override;
};

}  // namespace game
