#pragma once
// A capsule around `center`: a cylinder with half spheres at both ends, `height` long from tip
// to tip along the local axis `direction`, `radius` thick. A hull is a capsule along Z.
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace engine {

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, CapsuleAxis direction = CapsuleAxis::Y, Vector3 center = Vector3::zero())
      : center_(center), radius_(radius), height_(height), direction_(direction) {}

  ColliderKind kind() const override { return ColliderKind::Capsule; }

  Vector3 center() const { return center_; }
  void setCenter(Vector3 c);
  float radius() const { return radius_; }
  void setRadius(float r);
  // Tip to tip; a height below twice the radius gives a sphere.
  float height() const { return height_; }
  void setHeight(float h);
  CapsuleAxis direction() const { return direction_; }
  void setDirection(CapsuleAxis axis);

 private:
  Vector3 center_;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleAxis direction_ = CapsuleAxis::Y;
};

}  // namespace engine
