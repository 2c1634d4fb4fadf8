#pragma once
// A short-lived object that removes itself TimeToDestroy seconds after its first frame.
#include "engine/core/Component.h"

namespace game {

class DestroyTime final : public engine::Component {
 public:
  float TimeToDestroy = 1.0f;

  void Start() override;
};

}  // namespace game
