#pragma once
// The nearest thing a ray or a line met.
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point;                   // where the ray met the collider, world space
  Vector3 normal;                  // the surface normal there, facing the ray's start
  float distance = 0.0f;           // from the ray's start to `point`
  Collider* collider = nullptr;    // what was hit
  Transform* transform = nullptr;  // the collider's object
  Transform* root = nullptr;       // the root of that object's tree (the ship, for a hull)
  Rigidbody* rigidbody = nullptr;  // the collider's body, or null for a static collider
};

}  // namespace engine
