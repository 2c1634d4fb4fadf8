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
#include "game/shared/PhotonNetwork.h"
#include "game/shared/PhotonView.h"

namespace game {
namespace {

bool finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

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
  if (!finite(from) || !finite(hitPoint) || !std::isfinite(distance) || distance <= 0.0f) return;
  // A long-range ball takes its whole flight time wherever it is seen: the call's delay is
  // not made up (a broadside ball's is, below).
  BallLongRange::Launch(from, hitPoint, distance, damage, view_.get());
}

void GunRPC::ShootSR(engine::Vector3 from, engine::Quaternion fromRot, float angle, float speed, int damage,
                     const PhotonMessageInfo& info) {
  ParticleEfects* fx = ParticleEfects::Instance();
  if (!fx || !finite(from) || !std::isfinite(angle) || !std::isfinite(speed) || speed < 0.0f) return;
  if (!std::isfinite(fromRot.x + fromRot.y + fromRot.z + fromRot.w) || engine::Quaternion::Dot(fromRot, fromRot) < 0.5f) return;
  engine::GameObject& ball = fx->GetShortRangeBall();
  auto* flight = ball.GetComponent<BallShortRange>();
  if (!flight) return;
  ball.transform().SetPositionAndRotation(from, fromRot.normalized());
  flight->ShootersPhotonView = view_;
  flight->StartFlight(angle, delayOf(info), speed, damage);
}

void GunRPC::sincAiGun(int damage, float maxRange) {
  if (!std::isfinite(maxRange)) return;
  if (auto* captain = GetComponent<AI>(); captain && captain->LongRangeGun) {
    captain->LongRangeGun->setDamage(damage);
    captain->LongRangeGun->setMaxRange(maxRange);
  }
}

}  // namespace game
