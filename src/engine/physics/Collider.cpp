#include "engine/physics/Collider.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
  // A collider is normally out of the world by now (OnDisable); this covers a component that
  // goes without its hooks, such as one on an object that never woke.
  if (entry_)
    if (auto* world = device().findLocal<PhysicsWorld>()) world->bullet().remove(*this);
}

void Collider::OnEnable() { device().local<PhysicsWorld>().bullet().add(*this); }

void Collider::OnDisable() {
  if (auto* world = device().findLocal<PhysicsWorld>()) world->bullet().remove(*this);
}

void Collider::setTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::shapeChanged() {
  if (!entry_) return;
  if (auto* world = device().findLocal<PhysicsWorld>()) world->bullet().shapeChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!entry_) return nullptr;
  return device().local<PhysicsWorld>().bullet().attachedBody(*this);
}

Bounds Collider::bounds() const {
  if (!entry_) return {transform().position(), Vector3::zero()};
  return device().local<PhysicsWorld>().bullet().bounds(*this);
}

Transform& Collider::root() const { return transform().root(); }
const std::string& Collider::tag() const { return gameObject().tag(); }
bool Collider::CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }

}  // namespace engine
