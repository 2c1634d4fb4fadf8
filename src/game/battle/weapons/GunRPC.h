#pragma once
// The shot relay on a ship's root: a battery's shot call reaches it on every device, and each
// device flies its own copy of the projectile from the pool, delay-compensated. It also
// takes the AI gun figures a master client sends to a newcomer.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/shared/RemoteCall.h"

namespace game {

class PhotonView;
class ShipController;

class GunRPC final : public engine::Component {
 public:
  // A long-range shot: elevation and speed follow from the distance and the fixed flight time.
  void ShootLR(engine::Vector3 from, engine::Vector3 hitPoint, float distance, int damage, const PhotonMessageInfo& info);
  // A broadside shot: it starts as far along its arc as the call is old.
  void ShootSR(engine::Vector3 from, engine::Quaternion fromRot, float angle, float speed, int damage,
               const PhotonMessageInfo& info);
  // The AI captain's deck battery takes these figures.
  void sincAiGun(int damage, float maxRange);

  static float ShootingAngle(float distance, float time, float displacement);
  static float ProjectileSpeed(float angle, float distance, float time);

  void Awake() override;

 private:
  float delayOf(const PhotonMessageInfo& info) const;

  engine::Ref<PhotonView> view_;
  engine::Ref<ShipController> ship_;
};

}  // namespace game
