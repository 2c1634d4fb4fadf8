/*
 * Each setter stores its value unclamped, then calls shapeChanged(), which does nothing while the
 * collider is out of the world.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

void CapsuleCollider::setCenter(Vector3 c) {
  center_ = c;
  shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
  height_ = h;
  shapeChanged();
}

void CapsuleCollider::setDirection(CapsuleAxis axis) {
  direction_ = axis;
  shapeChanged();
}

}  // namespace engine
