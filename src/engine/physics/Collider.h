#pragma once
// The shape of an object for queries, triggers and collisions. A collider lives in the
// device's physics world while it is enabled and its object is active; disabling it,
// deactivating its object or destroying it takes it out at once (queries after that call no
// longer see it, and it gets no more events).
//
// Its layer and tag are its object's. A collider on an object with a Rigidbody, or below
// one, belongs to that body ("attached"): it moves with the body and takes part in trigger
// and collision events. A collider without a body is static: it is seen by queries, and a
// body's collider that meets it raises the events, but two static colliders never do.
//
// Colliders follow their object: a query or a physics step sees every collider where its
// object is at that moment, however it was moved.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"

namespace engine {

class Rigidbody;
class Transform;

namespace physics_detail {
class BulletWorld;
struct ColliderEntry;
}  // namespace physics_detail

enum class ColliderKind { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
 public:
  ~Collider() override;

  virtual ColliderKind kind() const = 0;

  // A trigger reports the colliders it overlaps (OnTriggerEnter) and pushes nothing.
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);

  // The body this collider belongs to, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // The world box around the collider; an empty box at its position when it is out of the world.
  Bounds bounds() const;
  // The root of the object tree this collider is in (the ship, for a hull).
  Transform& root() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  // In the world while enabled and active.
  bool inWorld() const { return entry_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  // A setter changed the shape: the world rebuilds it before the next query or step.
  void shapeChanged();

 private:
  friend class physics_detail::BulletWorld;
  physics_detail::ColliderEntry* entry_ = nullptr;
  bool isTrigger_ = false;
};

}  // namespace engine
