/*
 * Joins the Bullet world in OnEnable and leaves it in OnDisable; a non-null entry_ means the body
 * is in the world. Settings live in the component's own fields, so they can be set at any time,
 * and changed() passes them on only while entry_ is set. Velocities are read from the Bullet body
 * when there is one, otherwise from the stored fields. Angular velocity is in degrees here and in
 * radians in Bullet.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Looks the world up with findLocal, so the result is null when the device has no PhysicsWorld.
physics_detail::BulletWorld* worldOf(const Component& c) {
  auto* w = c.device().findLocal<PhysicsWorld>();
  return w ? &w->bullet() : nullptr;
}

}  // namespace

Rigidbody::~Rigidbody() {
  if (entry_)
    if (auto* w = worldOf(*this)) w->remove(*this);
}

void Rigidbody::OnEnable() { device().local<PhysicsWorld>().bullet().add(*this); }

void Rigidbody::OnDisable() {
  if (auto* w = worldOf(*this)) w->remove(*this);
}

void Rigidbody::changed() {
  if (!entry_) return;
  if (auto* w = worldOf(*this)) w->bodyChanged(*this);
}

void Rigidbody::setMass(float mass) {
  // Bullet takes a zero mass for "immovable"; a body always has some.
  mass_ = std::max(mass, 1e-7f);
  changed();
}

void Rigidbody::setDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  changed();
}

void Rigidbody::setAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  changed();
}

void Rigidbody::setUseGravity(bool on) {
  useGravity_ = on;
  changed();
}

void Rigidbody::setIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  // The velocities must be saved before the switch, while dynamicBody() can still give the moving
  // body; kinematicChanged() comes last because it has to see the new flag.
  if (entry_) {
    // Keep the motion it has now for when it is dynamic again.
    if (btRigidBody* b = worldOf(*this)->dynamicBody(*this)) {
      velocity_ = physics_detail::fromBt(b->getLinearVelocity());
      angularVelocity_ = physics_detail::fromBt(b->getAngularVelocity()) * Mathf::Rad2Deg;
    }
  }
  isKinematic_ = on;
  if (entry_) worldOf(*this)->kinematicChanged(*this);
}

Vector3 Rigidbody::velocity() const {
  if (entry_ && entry_->body) return physics_detail::fromBt(entry_->body->getLinearVelocity());
  return velocity_;
}

void Rigidbody::setVelocity(Vector3 v) {
  velocity_ = v;
  if (entry_ && entry_->body) {
    entry_->body->setLinearVelocity(physics_detail::toBt(v));
    // A sleeping Bullet body is not moved by a new velocity alone, so it is woken too.
    entry_->body->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (entry_ && entry_->body) return physics_detail::fromBt(entry_->body->getAngularVelocity()) * Mathf::Rad2Deg;
  return angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vector3 v) {
  angularVelocity_ = v;
  if (entry_ && entry_->body) {
    entry_->body->setAngularVelocity(physics_detail::toBt(v * Mathf::Deg2Rad));
    entry_->body->activate(true);
  }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (!entry_ || isKinematic_) return;
  btRigidBody* b = worldOf(*this)->dynamicBody(*this);
  if (!b) return;
  const btVector3 f = physics_detail::toBt(force);
  // Bullet divides forces and impulses by the mass, so the two modes that ignore mass multiply by
  // it first: with mass 2, an acceleration of 3 is applied as force 6.
  switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(f * mass_); break;
  }
  b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier, ForceMode mode) {
  if (!entry_ || isKinematic_) return;
  const Vector3 at = transform().position();
  const float distance = Vector3::Distance(at, position);
  if (radius > 0.0f && distance > radius) return;
  // Linear in the distance to the real blast position, not the lowered one: at distance 3 with
  // radius 4, a force of 100 becomes 25.
  const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  Vector3 away = (at - (position - Vector3::up() * upwardsModifier)).normalized();
  // A body exactly at the lowered blast point has no direction away from it, so it is pushed
  // straight up.
  if (away == Vector3::zero()) away = Vector3::up();
  AddForce(away * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
  return entry_ && entry_->body && entry_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
