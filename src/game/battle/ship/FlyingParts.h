#pragma once
// A loose piece of debris from a ship's explosion: it splashes into the sea and sinks out of
// sight, then goes.
#include "engine/core/Component.h"

namespace game {

class FlyingParts final : public engine::Component {
 public:
  static constexpr float kSinkSpeed = 0.2f;   // units per second
  static constexpr float kGoneDepth = -3.0f;  // destroyed at this height

  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  engine::Co sink();
  bool sinking_ = false;
};

}  // namespace game
