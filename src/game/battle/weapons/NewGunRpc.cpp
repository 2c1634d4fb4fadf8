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
  ParticleEfects* fx = ParticleEfects::Instance();
  if (!fx || !(distance > 0.0f)) return;
  engine::GameObject& ball = fx->GetLongRangeBall();
  auto* flight = ball.GetComponent<BallLongRange>();
  if (!flight) return;
  ball.transform().SetPositionAndRotation(from, engine::Quaternion::identity());
  ball.transform().LookAt({hitPoint.x, from.y, hitPoint.z});
  float t = flight->FlightTime;
  float angle = ShootingAngle(distance, t, hitPoint.y - from.y);
  float speed = ProjectileSpeed(angle, distance, t);
  // No network delay; the long-range kind ignores the delay it is given.
  flight->StartFlight(speed, angle, 1.5f, damage);
}

void NewGunRpc::sincAiGun(int damage, float maxRange) {
  if (auto* captain = GetComponent<AI>(); captain && captain->LongRangeGun) {
    captain->LongRangeGun->setDamage(damage);
    captain->LongRangeGun->setMaxRange(maxRange);
  }
}

}  // namespace game
