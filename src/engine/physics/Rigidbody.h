#pragma once
// A body that the physics world moves: the colliders on its object and below it (down to
// another body) move with it as one. A dynamic body falls under gravity, takes forces and
// collides; a kinematic body is moved only by its transform (a ship) and pushes nothing,
// but its colliders still raise trigger events. The switch works at run time.
//
// Like a collider it is in the world while enabled and active; disabling or destroying it
// takes it out at once, and its colliders then stand still as static colliders.
//
// Angular values are in degrees per second, as every angle of the engine.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

namespace physics_detail {
class BulletWorld;
struct BodyEntry;
}  // namespace physics_detail

enum class ForceMode {
  Force,           // mass * distance / s^2, spread over the next physics step
  Acceleration,    // distance / s^2 whatever the mass, over the next step
  Impulse,         // mass * distance / s, at once
  VelocityChange,  // distance / s whatever the mass, at once
};

class Rigidbody final : public Component {
 public:
  Rigidbody() = default;
  explicit Rigidbody(float mass) { setMass(mass); }
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float mass);
  // Slows the body by about this fraction of its speed each second (0: no drag).
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void setIsKinematic(bool on);

  // World velocity, units per second. A kinematic body keeps what it was given.
  Vector3 velocity() const;
  void setVelocity(Vector3 v);
  // World angular velocity, degrees per second around each axis.
  Vector3 angularVelocity() const;
  void setAngularVelocity(Vector3 v);

  // A push through the centre of the body; ignored while the body is kinematic or out of the world.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  // A blast at `position`: a push away from it of `force`, falling off to nothing at `radius`
  // (no fall-off with radius 0). A body farther than `radius` is not touched. A positive
  // `upwardsModifier` moves the blast that far down, which throws bodies upwards.
  void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);
  // True while the world has put the body to rest (it wakes when touched or pushed).
  bool IsSleeping() const;

  // In the world while enabled and active.
  bool inWorld() const { return entry_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class physics_detail::BulletWorld;
  void changed();  // mass, drag or gravity

  physics_detail::BodyEntry* entry_ = nullptr;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  Vector3 velocity_;
  Vector3 angularVelocity_;
};

}  // namespace engine
