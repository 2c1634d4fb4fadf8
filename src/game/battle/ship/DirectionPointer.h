#pragma once
// The steering marker "DirectionFlag": whenever it is switched on (at each course change of
// the local ship) it plays its animation from the start and switches itself off one second
// later.
#include "engine/core/Component.h"

namespace game {

class DirectionPointer final : public engine::Component {
 public:
  static constexpr float kShownSeconds = 1.0f;

  void Awake() override;
  void OnEnable() override;
};

}  // namespace game
