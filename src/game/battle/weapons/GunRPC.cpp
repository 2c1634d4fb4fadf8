/*
 * Turns the shot calls that reach a ship into projectiles flown on this device. Awake registers
 * the handlers with the ship's PhotonView, for calls from its owner; without a view nothing is
 * registered. Each handler checks its arguments against the shared battle limits before it touches
 * anything, and one bad value drops the whole call with a warning. Long-range shots then go to
 * BallLongRange, while a broadside shot sets up a pooled ball from ParticleEfects.
 */
#include "game/battle/weapons/GunRPC.h"

#include <cmath>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "game/battle/ai/AI.h"
#include "game/battle/ship/BattleScripts.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/weapons/BallLongRange.h"
#include "game/battle/weapons/BallShortRange.h"
#include "game/battle/weapons/Ballistics.h"
#include "game/battle/weapons/Gun.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/shared/ArgRanges.h"
#include "game/shared/PhotonNetwork.h"
#include "game/shared/PhotonView.h"

namespace game {
namespace {

using limits::isPlace;
using limits::within;

// A battery's damage: the strongest gun with its bonus.
bool isGunDamage(int damage) { return within(damage, 0, limits::kMaxGunDamage); }

}  // namespace

float GunRPC::ShootingAngle(float distance, float time, float displacement) {
  return ballistics::ShootingAngle(distance, time, displacement);
}

float GunRPC::ProjectileSpeed(float angle, float distance, float time) {
  return ballistics::ProjectileSpeed(angle, distance, time);
}

void GunRPC::Awake() {
  view_ = GetComponent<PhotonView>();
  ship_ = GetComponent<ShipController>();
  if (!view_) return;
  view_->AddRpc("ShootLR", Sender::Owner, *this, &GunRPC::ShootLR);
  view_->AddRpc("ShootSR", Sender::Owner, *this, &GunRPC::ShootSR);
  view_->AddRpc("sincAiGun", Sender::Owner, *this, &GunRPC::sincAiGun);
}

float GunRPC::delayOf(const PhotonMessageInfo& info) const {
  if (isTutorial(ship_ ? ship_->Scripts.get() : nullptr)) return 0.0f;
  return static_cast<float>(device().local<PhotonNetwork>().time() - info.timestamp);
}

void GunRPC::ShootLR(engine::Vector3 from, engine::Vector3 hitPoint, float distance, int damage,
                     const PhotonMessageInfo&) {
  // Zero distance is refused on its own, since the ball's elevation and speed are worked out from
  // the distance.
  if (!isPlace(from) || !isPlace(hitPoint) || !within(distance, 0.0f, limits::kMaxCoordinate) || distance <= 0.0f ||
      !isGunDamage(damage)) {
    device().log().warn("{}: ShootLR dropped: not a shot the battery can fire", gameObject().name());
    return;
  }
  // A long-range ball takes its whole flight time wherever it is seen: the call's delay is
  // not made up (a broadside ball's is, below).
  BallLongRange::Launch(from, hitPoint, distance, damage, view_.get());
}

void GunRPC::ShootSR(engine::Vector3 from, engine::Quaternion fromRot, float angle, float speed, int damage,
                     const PhotonMessageInfo& info) {
  ParticleEfects* fx = ParticleEfects::Instance();
  if (!isPlace(from) || !limits::isRotation(fromRot) || !within(angle, -limits::kMaxShotAngle, limits::kMaxShotAngle) ||
      !within(speed, 0.0f, limits::kMaxShotSpeed) || !isGunDamage(damage)) {
    device().log().warn("{}: ShootSR dropped: not a shot the battery can fire", gameObject().name());
    return;
  }
  // Tested after the arguments, so a bad call is logged even where there is no effects object; a
  // good one is then ignored without a word.
  if (!fx) return;
  engine::GameObject& ball = fx->GetShortRangeBall();
  auto* flight = ball.GetComponent<BallShortRange>();
  if (!flight) return;
  // A reused ball still has the pose and shooter of its last flight, so both are replaced before
  // StartFlight.
  ball.transform().SetPositionAndRotation(from, fromRot.normalized());
  flight->ShootersPhotonView = view_;
  flight->StartFlight(angle, delayOf(info), speed, damage);
}

void GunRPC::sincAiGun(int damage, float maxRange) {
  if (!isGunDamage(damage) || !within(maxRange, 0.0f, limits::kMaxGunRange)) {
    device().log().warn("{}: sincAiGun dropped: damage {}, range {}", gameObject().name(), damage, maxRange);
    return;
  }
  // Valid figures are ignored silently on a ship with no AI captain, or whose captain has no
  // long-range gun.
  if (auto* captain = GetComponent<AI>(); captain && captain->LongRangeGun) {
    captain->LongRangeGun->setDamage(damage);
    captain->LongRangeGun->setMaxRange(maxRange);
  }
}

}  // namespace game
