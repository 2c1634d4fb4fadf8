/*
 * Drives a wreck part through two phases, with the burn coroutine and the collision handler linked
 * by two flags. The coroutine sets isStart after half a second, which lets water contacts count,
 * and emits the trail until the handler sets isSink. From then on the coroutine itself moves the
 * part down.
 */
#include "game/battle/ship/ExplosionShipParts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/weapons/ParticleEfects.h"

namespace game {

void ExplosionShipParts::OnEnable() { StartCoroutine(burn()); }

engine::Co ExplosionShipParts::burn() {
  co_await engine::waitSeconds(0.5f);
  isStart = true;
  while (!isSink) {
    if (ParticleEfects* fx = ParticleEfects::Instance(); fx && FirePoint)
      fx->PlayShipExplosionTrailAtPoint(FirePoint->position());
    co_await engine::waitSeconds(0.1f);
  }
  // There is no exit: this runs at 2 units per second until the object is gone.
  for (;;) {
    transform().Translate({0.0f, -2.0f * engine::Time::deltaTime(), 0.0f}, engine::Space::World);
    co_await engine::nextFrame();
  }
}

void ExplosionShipParts::OnCollisionEnter(const engine::Collision& collision) {
  // Contacts in the first half second, while the blast throws the part up, do not count.
  if (!isStart || isSink || !collision.gameObject || collision.gameObject->name() != "WaterProDaytime") return;
  if (ParticleEfects* fx = ParticleEfects::Instance())
    fx->PlayWaterSplashAtPoint(collision.contactPoint + engine::Vector3(0.0f, 0.2f, 0.0f));
  // With collider and body gone, physics no longer moves the part and the coroutine alone decides
  // its height.
  if (auto* c = GetComponent<engine::Collider>()) scene().Destroy(*c);
  if (auto* b = GetComponent<engine::Rigidbody>()) scene().Destroy(*b);
  isSink = true;
}

}  // namespace game
