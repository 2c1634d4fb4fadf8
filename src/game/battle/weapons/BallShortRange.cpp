/*
 * Flies the ball as a coroutine: every frame the segment between two arc points is tested through
 * travel, and the first hit goes to impact, then the ball retires through autoDestruckt. impact
 * picks the effect by the collider's tag; a ship hit can also score and leave a fire.
 */
#include "game/battle/weapons/BallShortRange.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/battle/ship/BattleScripts.h"
#include "game/battle/ship/LevelsMode.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/weapons/Ballistics.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/shared/PhotonView.h"

namespace game {

// Invoke in OnEnable finds the method by this name, so the two strings must match.
void BallShortRange::Awake() { expose("autoDestruckt", [this] { autoDestruckt(); }); }

void BallShortRange::OnEnable() {
  Cannonball::OnEnable();
  if (!flownOnce_) {
    flownOnce_ = true;
    Invoke("autoDestruckt", kPoolReturn);
  }
}

void BallShortRange::StartFlight(float angle, float delay, float speed, int damage) {
  StartCoroutine(flight(angle, delay, speed, damage));
  playFiringSounds();
}

engine::Co BallShortRange::flight(float angle, float delay, float speed, int damage) {
  // The shot's age is its starting time: with a delay of 0.5 s and a frame of 0.02 s, the first
  // point tested is arc.at(0.52).
  float t = delay;
  engine::Vector3 previous;
  const ballistics::Arc arc(speed, angle);
  for (;;) {
    if (t >= kMaxFlightTime) co_return;
    t += engine::Time::deltaTime();
    engine::Vector3 next = arc.at(t);
    engine::RaycastHit hit;
    if (travel(previous, next, hit)) {
      impact(hit, damage);
      autoDestruckt();
      co_return;
    }
    previous = next;
    co_await engine::nextFrame();
  }
}

void BallShortRange::impact(const engine::RaycastHit& hit, int damage) {
  ParticleEfects* fx = ParticleEfects::Instance();
  const engine::Collider& collider = *hit.collider;
  if (collider.CompareTag("Water")) {
    if (fx) fx->PlayWaterSplashAtPoint(hit.point + engine::Vector3(0.0f, 0.2f, 0.0f));
    return;
  }
  if (collider.CompareTag("Monster")) {
    if (auto* creature = findInParents<LevelsCreature>(collider.gameObject())) creature->TakeHit();
    return;
  }
  if (fx) fx->PlayExplosionAtPoint(hit.point);
  if (!collider.CompareTag("Ship")) return;
  PhotonView* target = viewOf(hit);
  if (target == ShootersPhotonView.get()) return;  // its own hull: the explosion only

  ShipController* hitShip = shipOf(hit);
  if (ShipController* shooter = shooterIfMine()) {
    // A team-mate is not hurt, and the shooter's own device leaves no fire on it.
    if (sameTeam(*shooter, hitShip)) return;
    // Without a target view nothing is scored, but the fire below is still left.
    if (target)
      score(*shooter, *target, damage, ballistics::BroadsidePoints(hitShip ? hitShip->DamageReward() : 0), false, hit.point);
  }
  // Where shooterIfMine gives no ship, the team check is skipped too and the hit still leaves its
  // fire.
  if (hit.root) leaveFire(*hit.root, hit.point);
}

void BallShortRange::leaveFire(engine::Transform& ship, engine::Vector3 at) {
  engine::Transform* flames = ship.Find("Flames");
  ParticleEfects* fx = ParticleEfects::Instance();
  if (!flames || !fx) return;
  engine::GameObject* fire = fx->GetBurningSpot();
  if (!fire) return;
  fire->transform().SetPositionAndRotation(at, engine::Quaternion::identity());
  // Keeping the world pose holds the fire at the hit point while it becomes part of the ship and
  // moves with it.
  fire->transform().SetParent(flames, true);
  // The new fire is already counted: the sixth makes 6 > 5, and the first child in the holder goes
  // back.
  if (flames->childCount() > kMaxFires) fx->ReleaseBurningSpot(flames->GetChild(0)->gameObject());
}

}  // namespace game
