/*
 * Launches long-range balls and hands damage and range to the AI captain's deck gun, all by direct
 * calls on this device.
 */
#include "game/battle/weapons/NewGunRpc.h"

#include "engine/core/GameObject.h"
#include "game/battle/ai/AI.h"
#include "game/battle/weapons/BallLongRange.h"
#include "game/battle/weapons/Ballistics.h"
#include "game/battle/weapons/Gun.h"
#include "game/battle/weapons/ParticleEfects.h"

namespace game {

float NewGunRpc::ShootingAngle(float distance, float time, float displacement) {
  return ballistics::ShootingAngle(distance, time, displacement);
}

float NewGunRpc::ProjectileSpeed(float angle, float distance, float time) {
  return ballistics::ProjectileSpeed(angle, distance, time);
}

void NewGunRpc::ShootLR(engine::Vector3 from, engine::Vector3 hitPoint, float distance, int damage) {
  // Negated so that NaN is refused along with zero and negative distances: NaN > 0 is false.
  if (!(distance > 0.0f)) return;
  BallLongRange::Launch(from, hitPoint, distance, damage, nullptr);
}

void NewGunRpc::sincAiGun(int damage, float maxRange) {
  // Without a captain, or without its long-range gun, the figures are dropped.
  if (auto* captain = GetComponent<AI>(); captain && captain->LongRangeGun) {
    captain->LongRangeGun->setDamage(damage);
    captain->LongRangeGun->setMaxRange(maxRange);
  }
}

}  // namespace game
