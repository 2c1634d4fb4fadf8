#pragma once
// A sphere of `radius` around `center`, in the object's local units (the largest scale axis
// scales the radius).
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, Vector3 center = Vector3::zero()) : center_(center), radius_(radius) {}

  ColliderKind kind() const override { return ColliderKind::Sphere; }

  Vector3 center() const { return center_; }
  void setCenter(Vector3 c);
  float radius() const { return radius_; }
  void setRadius(float r);

 private:
  Vector3 center_;
  float radius_ = 0.5f;
};

}  // namespace engine
