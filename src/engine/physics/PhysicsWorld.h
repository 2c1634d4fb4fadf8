#pragma once
// The device's physics world: every enabled collider and body of the device's scene, on a
// Bullet collision world with a dynamic AABB tree. Reach it with device.local<PhysicsWorld>()
// or through the Physics facade; colliders and bodies join it by themselves.
//
// Each physics step of the device (0.02 s) it moves the dynamic bodies, writes their poses to
// their transforms and then calls the contact hooks of the components (see Component.h):
//   OnTriggerEnter(other)   once when a trigger collider starts to overlap another collider
//                           and at least one of the two belongs to a body (kinematic or not);
//                           again only after the two have been apart for a step.
//   OnCollisionEnter(c)     once when two solid colliders start to touch and at least one of
//                           them belongs to a dynamic body, with the first contact point.
// Both sides hear of it: every enabled component on the collider's object and, when the
// collider belongs to a body on an ancestor, every enabled component on the body's object.
//
// Queries hit triggers too, and see every collider where its object is now: moved colliders
// are brought up to date before each query and each step.
#include <memory>

#include "engine/core/Device.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

namespace physics_detail {
class BulletWorld;
}

class PhysicsWorld final : public DeviceService {
 public:
  // Rays longer than this are cut to it.
  static constexpr float kMaxRayLength = 100000.0f;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Gravity for dynamic bodies; (0, -9.81, 0) until set.
  Vector3 gravity() const;
  void setGravity(Vector3 g);

  // The nearest collider on a layer in `mask` along the ray from `origin` in `direction`
  // (any length), within `maxDistance`. False, with `hit` untouched, when there is none.
  bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RaycastHit& hit);
  // The nearest collider on a layer in `mask` on the segment from `from` to `to`. A segment
  // crosses thin colliders: what lies between its ends is hit, however fast a ball moved.
  bool Linecast(Vector3 from, Vector3 to, LayerMask mask, RaycastHit& hit);

  // Brings every collider and body up to date with its transform now (queries and steps do it
  // by themselves).
  void SyncTransforms();

  // Whether colliders on layers `a` and `b` may touch at all (all may, until told otherwise).
  // Ignored pairs get no narrow test and report no trigger or collision; queries still hit both.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  // One physics step of `dt` seconds and its contact hooks. The device calls it every 0.02 s.
  void Simulate(float dt);

  void onFixedStep() override;

  // Internals for the physics components.
  physics_detail::BulletWorld& bullet() { return *bullet_; }

 private:
  std::unique_ptr<physics_detail::BulletWorld> bullet_;
};

}  // namespace engine
