/*
 * Checks and trims the arguments of a query, then hands it to the owned BulletWorld as a start and
 * an end point. The other methods pass straight through to it, and both Simulate and onFixedStep
 * run its step, differing only in the time they give.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletWorld.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : bullet_(std::make_unique<physics_detail::BulletWorld>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vector3 PhysicsWorld::gravity() const { return bullet_->gravity(); }
void PhysicsWorld::setGravity(Vector3 g) { bullet_->setGravity(g); }

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RaycastHit& hit) {
  Vector3 dir = direction.normalized();
  // Written as a negated test so that a NaN distance is rejected along with zero and negative
  // ones.
  if (dir == Vector3::zero() || !(maxDistance > 0.0f)) return false;
  // The end point must be finite: infinity times a zero component of dir would be NaN. Direction
  // (0, 0, 5) with infinite distance ends 100000 units along Z.
  const float length = std::min(maxDistance, kMaxRayLength);
  return bullet_->raycast(origin, origin + dir * length, mask, hit);
}

bool PhysicsWorld::Linecast(Vector3 from, Vector3 to, LayerMask mask, RaycastHit& hit) {
  // A segment without length has no direction. Unlike a ray, a long one is not cut.
  if ((to - from).sqrMagnitude() == 0.0f) return false;
  return bullet_->raycast(from, to, mask, hit);
}

void PhysicsWorld::SyncTransforms() { bullet_->sync(); }
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) { bullet_->ignoreLayerCollision(a, b, ignore); }
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return bullet_->ignoresLayerCollision(a, b); }
void PhysicsWorld::Simulate(float dt) { bullet_->step(dt); }
void PhysicsWorld::onFixedStep() { bullet_->step(TimeState::kFixedDeltaTime); }

}  // namespace engine
