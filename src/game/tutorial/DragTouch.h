#pragma once
// One-finger dragging of objects under an orthographic view (on its camera's object): the
// finger put down on an object picks it up, the object follows the finger keeping the
// offset it was picked up with, clamped so that it stays inside the view in the z = 0
// plane, and lifting the finger drops it. A second finger is ignored.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace game {

class DragTouch final : public engine::Component {
 public:
  float size = 5.0f;  // the view's half height in world units (its orthographic size)

  // Where the screen point lies in the world plane of the view.
  engine::Vector3 ScreenToWorld(engine::Vector2 screen) const;
  // `at` kept inside the view for an object of half size `half`, at z = 0.
  engine::Vector3 Clamped(engine::Vector3 at, engine::Vector2 half) const;

  void Update() override;

 private:
  engine::Ref<engine::Transform> dragged_;
  engine::Vector2 half_;
  engine::Vector3 offset_;
};

}  // namespace game
