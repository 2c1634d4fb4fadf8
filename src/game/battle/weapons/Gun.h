#pragma once
// A gun battery of a ship: the long-range deck battery or a broadside. It fires its barrels
// in turn, keeps a reload timer per barrel and drives its reload indicator. A fire command
// never launches a projectile itself: it sends the shot to every device (its own included),
// and each device's relay (GunRPC) flies its own copy.
//
// The local player's batteries take their figures from the stored upgrades and fire from as
// many barrels as the player has bought, limited to the ship's; AI batteries get theirs from
// the match controller and use every barrel of their template.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/ui/Image.h"
#include "game/battle/weapons/GunShootTime.h"
#include "game/battle/weapons/GunType.h"
#include "game/shared/Masked.h"
#include "game/shared/NetworkEvents.h"

namespace game {

class PhotonView;
class ShipController;

class Gun : public engine::Component, public NetworkEvents {
 public:
  static constexpr int kBullets = 100;

  GunType ThisGun = GunType::LongRangeGun;
  int BulletCount = 0;                       // ammunition gate: 100 after every restart
  std::vector<GunShootTime> gunShootTimes;   // one per barrel in Guns
  engine::Ref<engine::Transform> MaxRangeGraphic;  // the range ring around the deck battery
  float MinRange = 0.0f;                     // an AI captain holds fire closer than this
  engine::Ref<engine::Transform> PlaceForCamera;
  engine::Ref<engine::Transform> GunCameraPivot;
  float MaxRotY = 0.0f;
  float MaxPosRotX = 0.0f;
  float MaxNegRotX = 0.0f;                   // its magnitude is the highest barrel elevation
  std::vector<engine::Ref<engine::Transform>> Guns;  // barrels in firing order
  int gunIndex = 0;                          // the barrel that fires next
  std::string CannonBall = "BallLongRange";  // the long-range projectile template
  engine::Ref<engine::Image> shootIndicator;
  engine::Ref<ShipController> shipController;
  engine::Ref<PhotonView> myPhotonView;

  int Damage() const { return damage_; }
  void setDamage(int v) { damage_ = v; }
  float MaxRange() const { return maxRange_; }
  void setMaxRange(float v) { maxRange_ = v; }
  float RateOfFire() const { return rateOfFire_; }
  void setRateOfFire(float v) { rateOfFire_ = v; }

  // Every barrel ready, the indicator empty, 100 bullets. gunIndex keeps its value.
  void RestartGuns();
  // Tests and takes the readiness of the barrel at gunIndex, starting its reload.
  bool isReadyToFire();
  // A long-range shot at a world point (the crosshair's point on the water, or a captain's).
  void ShootLongRange(engine::Vector3 hitPoint, bool isAi);
  // One broadside barrel at its current aim.
  void ShootShortRange();
  static float ShortRangeSpeed(float angle, float distance);
  // The flight time of this battery's long-range projectile (what a captain leads by).
  float CannonBallFlightTime() const;
  // The muzzle point ("Cannon Holder/Cannon/SpawnBall") of barrel i, or null.
  engine::Transform* muzzle(int i) const;
  // The part of barrel i that elevates ("Cannon Holder/Cannon", the muzzle's parent), or null.
  engine::Transform* cannon(int i) const;

  void Awake() override;
  void Start() override;
  void OnPhotonPlayerConnected(net::ActorId player) override;

 protected:
  bool mine() const;
  bool ai() const;
  void advance();
  // A long-range shot's aim: in range, or as far as the range allows towards the aim point.
  bool aimInRange(engine::Vector3 hitPoint, engine::Vector3& aim, float& distance);

 private:
  engine::Co reload(int barrel);
  engine::Co indicator(int barrel);
  void cacheMuzzles();

  Masked<int> damage_ = 0;
  Masked<float> maxRange_ = 0.0f;
  Masked<float> rateOfFire_ = 1.0f;
  std::vector<engine::Ref<engine::Transform>> muzzles_;
};

}  // namespace game
