#pragma once
// A loading spinner: while enabled, its object turns by 30 degrees about its own forward
// axis every 0.1 s.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

namespace game {

class Spinner final : public engine::Component {
 public:
  static constexpr float kInterval = 0.1f;
  static constexpr float kStep = 30.0f;  // degrees

  void OnEnable() override;

 private:
  engine::Co spin();
};

}  // namespace game
