#pragma once
// What a component learns when its collider touches another one: OnCollisionEnter's argument.
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the body of the other collider, or null when it is static
  Vector3 contactPoint;              // the first point where the two touched, world space
  Vector3 normal;                    // at the contact, pointing from the other collider towards this one
  Vector3 relativeVelocity;          // the other's velocity minus this one's, just before they met
};

}  // namespace engine
