#pragma once
// What the two projectile kinds share: the pooled object that stands at the muzzle turned to
// the shot's heading while its visible ball (CnnBll) moves along the parabola in the
// projectile's own frame; one line cast per frame along the segment the ball travelled; the
// smoke trail; the firing sounds; the way back to the pool.
//
// Every device flies its own copy of every shot. Only the device that owns the firing ship
// applies damage and points, through remote calls; the other copies show effects only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace game {

class ParticleEfects;
class PhotonView;
class ShipController;

class Cannonball : public engine::Component {
 public:
  // A flight ends here at the latest; the ball then waits where it is.
  static constexpr float kMaxFlightTime = 40.0f;

  // Read by every frame's segment: kept next to what the segment keeps of itself, so a
  // hundred balls a frame cost as few cache lines as can be.
  engine::LayerMask IgnoreRaycast;        // layers the ball passes through
  engine::Ref<engine::Transform> CnnBll;  // the visible ball

 private:
  // Where the last segment ended, in the projectile's frame and in the world, and the
  // projectile's transform version it was worked out with.
  struct StepEnd {
    std::uint64_t version = ~std::uint64_t{0};
    engine::Vector3 local, world;
  };
  StepEnd stepEnd_;
  engine::PhysicsWorld* physics_ = nullptr;  // the device's, kept from the first cast
  engine::PhysicsWorld& findPhysics();        // looks it up and keeps it

 public:
  engine::Ref<PhotonView> ShootersPhotonView;  // the firing ship's view, set by the relay
  std::string BurningSpot = "BurningSpot";     // the fire left on a hit ship (short-range kind)
  engine::Ref<engine::AudioSource> CloseSound;
  engine::Ref<engine::AudioSource> FarSound;
  std::vector<std::shared_ptr<engine::AudioClip>> CloseSounds;
  std::vector<std::shared_ptr<engine::AudioClip>> FarSounds;

  // Back to the pool: under its holder, switched off (which ends the flight).
  void autoDestruckt();

  // The smoke its trail leaves at the visible ball (see SmokeTrails).
  enum class Smoke { LongRange, SmallRange };
  Smoke smoke() const { return smoke_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Cannonball(Smoke smoke) : smoke_(smoke) {}
  void playFiringSounds();
  // Moves the visible ball from `previous` to `next` (own frame) and casts the segment.
  // Inline: a hundred balls' steps run it every frame.
  bool travel(engine::Vector3 previous, engine::Vector3 next, engine::RaycastHit& hit) {
    const engine::Transform& self = transform();
    // The segment starts where the last one ended, unless the projectile was moved since.
    const bool same = stepEnd_.version == self.version() && stepEnd_.local == previous;
    const engine::Vector3 p0 = same ? stepEnd_.world : self.TransformPoint(previous);
    engine::Transform* ball = CnnBll.get();
    if (ball) ball->setLocalPosition(next);
    // The visible ball's own world position is the same point; reading it now leaves it
    // settled for the smoke trail.
    const engine::Vector3 p1 = ball && ball->parent() == &self ? ball->position() : self.TransformPoint(next);
    stepEnd_ = {self.version(), next, p1};
    return (physics_ ? *physics_ : findPhysics()).Linecast(p0, p1, ~IgnoreRaycast, hit);
  }
  // The firing ship, when this device decides for it.
  ShipController* shooterIfMine() const;
  static PhotonView* viewOf(const engine::RaycastHit& hit);
  static ShipController* shipOf(const engine::RaycastHit& hit);
  // Firing ship and hit ship are on the same side of a team battle.
  bool sameTeam(const ShipController& shooter, const ShipController* target) const;
  // The hit's damage and points, from the firing ship's owner: "ApplyDamage" on the hit
  // ship, the points on the shooter's record, and a gold flight for a human shooter.
  void score(ShipController& shooter, PhotonView& target, int damage, int points, bool secure, engine::Vector3 at);
  // A gold flight from the screen place of a world point.
  static void flyGold(engine::Vector3 worldPoint, int amount);

 private:
  const Smoke smoke_;
  engine::Ref<ParticleEfects> smokeFrom_;    // whose smoke trails it is in while awake
};

}  // namespace game
