#pragma once
// A box: `size` on each local axis around `center` (both in the object's local units, so the
// object's scale stretches it). The sea surface is one large box.
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vector3 size, Vector3 center = Vector3::zero()) : center_(center), size_(size) {}

  ColliderKind kind() const override { return ColliderKind::Box; }

  Vector3 center() const { return center_; }
  void setCenter(Vector3 c);
  Vector3 size() const { return size_; }
  void setSize(Vector3 s);

 private:
  Vector3 center_;
  Vector3 size_ = Vector3::one();
};

}  // namespace engine
