#pragma once
// The distance switch of another device's ship (enabled on the other devices only): every
// 0.2 s its renderers are switched on when it is nearer to the camera than ViewDistance and
// off when it is not, all together.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

namespace game {

class MyLOD final : public engine::Component {
 public:
  static constexpr float kInterval = 0.2f;

  float ViewDistance = 700.0f;
  std::vector<engine::Ref<engine::Renderer>> Graphics;  // switched together; the first tells the state
  engine::Ref<engine::Transform> camTransform;          // the main camera, taken on enable

  void OnEnable() override;

 private:
  engine::Co check();
};

}  // namespace game
