/*
 * Lets one finger drag a physics object across the view. Update turns the touch into a world
 * point; a touch that begins on an object records it with its half size and its offset from the
 * finger, later moves place it from those, and the end of the touch forgets it.
 */
#include "game/tutorial/DragTouch.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Screen.h"

namespace game {

namespace {

float aspectOfScreen() {
  const engine::Vector2 s = engine::Screen::size();
  return s.y > 0 ? s.x / s.y : 1.0f;
}

}  // namespace

engine::Vector3 DragTouch::ScreenToWorld(engine::Vector2 screen) const {
  const engine::Vector2 s = engine::Screen::size();
  const float x = (s.x > 0 ? screen.x / s.x * 2.0f - 1.0f : 0.0f) * size * aspectOfScreen();
  const float y = (s.y > 0 ? screen.y / s.y * 2.0f - 1.0f : 0.0f) * size;
  const engine::Transform& t = transform();
  return t.position() + t.right() * x + t.up() * y;
}

engine::Vector3 DragTouch::Clamped(engine::Vector3 at, engine::Vector2 half) const {
  // An object larger than the view gets the limit 0, which centres it and keeps the lower bound of
  // clamp from exceeding the upper.
  const float maxX = std::max(0.0f, size * aspectOfScreen() - half.x);
  const float maxY = std::max(0.0f, size - half.y);
  return {std::clamp(at.x, -maxX, maxX), std::clamp(at.y, -maxY, maxY), 0.0f};
}

void DragTouch::Update() {
  engine::InputState& input = engine::Input::of(device());
  if (input.touchCount() != 1) return;
  const engine::Touch& touch = input.GetTouch(0);
  const engine::Vector3 point = ScreenToWorld(touch.position);
  switch (touch.phase) {
    case engine::TouchPhase::Began: {
      dragged_ = nullptr;
      engine::RaycastHit hit;
      if (!engine::Physics::Raycast(point - transform().forward() * 1000.0f, transform().forward(), 3000.0f,
                                    engine::LayerMask::Everything(), hit) || !hit.transform)
        return;
      dragged_ = hit.transform;
      const engine::Vector3 extents = hit.collider ? hit.collider->bounds().extents : engine::Vector3::zero();
      half_ = {extents.x, extents.y};
      offset_ = hit.transform->position() - point;
      break;
    }
    case engine::TouchPhase::Moved:
      if (dragged_) dragged_->setPosition(Clamped(point + offset_, half_));
      break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:
      dragged_ = nullptr;
      break;
    case engine::TouchPhase::Stationary:
      break;
  }
}

}  // namespace game
