#include "game/battle/weapons/BallLongRange.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/battle/ship/BattleScripts.h"
#include "game/battle/ship/LevelsMode.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/weapons/Ballistics.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/shared/PhotonView.h"

namespace game {

BallLongRange* BallLongRange::Launch(engine::Vector3 from, engine::Vector3 hitPoint, float distance, int damage,
                                     PhotonView* shooter) {
  ParticleEfects* fx = ParticleEfects::Instance();
  if (!fx) return nullptr;
  engine::GameObject& ball = fx->GetLongRangeBall();
  auto* flight = ball.GetComponent<BallLongRange>();
  if (!flight) return nullptr;
  ball.transform().SetPositionAndRotation(from, engine::Quaternion::identity());
  ball.transform().LookAt({hitPoint.x, from.y, hitPoint.z});
  flight->ShootersPhotonView = shooter;
  const float t = flight->FlightTime;
  const float angle = ballistics::ShootingAngle(distance, t, hitPoint.y - from.y);
  flight->StartFlight(ballistics::ProjectileSpeed(angle, distance, t), angle, 0.0f, damage);
  return flight;
}

void BallLongRange::StartFlight(float speed, float angle, float, int damage) {
  // A ball flies one shot at a time: a new one replaces the flight under way.
  if (flying_) StopCoroutine(flying_);
  flight_ = {ballistics::Arc(speed, angle), 0.0f, {}, damage, true};
  flying_ = StartEveryFrame(&BallLongRange::flightStep);
  playFiringSounds();
}

void BallLongRange::OnDisable() {
  Cannonball::OnDisable();
  flying_ = {};
}

bool BallLongRange::flightStep(engine::Component& self) {
  auto& ball = static_cast<BallLongRange&>(self);
  Flight& f = ball.flight_;
  // The first step always runs.
  if (!f.first && f.t >= kMaxFlightTime) {
    ball.flying_ = {};
    return false;
  }
  f.first = false;
  // The ball's own device is the one being stepped: its clock without the look-up.
  f.t += ball.device().time().stepDelta();
  const engine::Vector3 next = f.arc.at(f.t);
  engine::RaycastHit hit;
  if (ball.travel(f.previous, next, hit) && ball.impact(hit, f.damage)) {
    ball.flying_ = {};
    ball.autoDestruckt();
    return false;
  }
  f.previous = next;
  return true;
}

bool BallLongRange::impact(const engine::RaycastHit& hit, int damage) {
  PhotonView* target = viewOf(hit);
  // Its own ship (two absent views count as the same): the ball flies on.
  if (target == ShootersPhotonView.get()) return false;
  ParticleEfects* fx = ParticleEfects::Instance();
  const engine::Collider& collider = *hit.collider;

  if (collider.CompareTag("Water")) {
    if (fx) fx->PlayWaterSplashAtPoint(hit.point + engine::Vector3(0.0f, 0.2f, 0.0f));
    return true;
  }
  if (collider.CompareTag("Monster")) {
    if (auto* creature = findInParents<LevelsCreature>(collider.gameObject())) {
      rewards = creature->DamageReward();
      creature->TakeHit();
    }
    if (fx) fx->PlayExplosionAtPoint(hit.point);
    flyGold(hit.point, rewards);
    return true;
  }
  if (fx) fx->PlayExplosionAtPoint(hit.point);
  if (!collider.CompareTag("Ship")) return true;

  ShipController* hitShip = shipOf(hit);
  engine::GameObject* scripts = findScripts(scene());
  if (isLevel(scripts ? &scripts->transform() : nullptr)) {
    // The levels mode is played on this device alone: the hit applies here directly, to the
    // player's ship or to an enemy's own controller two levels above the hull.
    if (hitShip) {
      hitShip->ApplyDamage(damage, 0);
    } else if (engine::Transform* p = collider.transform().parent(); p && p->parent()) {
      if (auto* enemy = findOn<LevelsShip>(p->parent()->gameObject())) enemy->ApplyDamage(damage);
    }
    return true;
  }
  ShipController* shooter = shooterIfMine();
  if (!shooter || !target || sameTeam(*shooter, hitShip)) return true;
  score(*shooter, *target, damage, ballistics::LongRangePoints(hitShip ? hitShip->DamageReward() : 0), true, hit.point);
  return true;
}

}  // namespace game
