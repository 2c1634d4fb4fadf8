/*
 * Setters store the value, then call shapeChanged(), even when nothing differs.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::setCenter(Vector3 c) {
  center_ = c;
  shapeChanged();
}

void BoxCollider::setSize(Vector3 s) {
  size_ = s;
  shapeChanged();
}

}  // namespace engine
