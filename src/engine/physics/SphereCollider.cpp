/*
 * Each setter stores its value unclamped, then reports the change through shapeChanged().
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::setCenter(Vector3 c) {
  center_ = c;
  shapeChanged();
}

void SphereCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

}  // namespace engine
