/*
 * Runs the firing loop of an enemy ship: StartAi keeps a single coroutine, which looks up the
 * target before each volley and hands each shot to shootAt.
 */
#include "game/levels/NewAI.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/weapons/Gun.h"
#include "game/levels/NewAIShipController.h"

namespace game {

namespace Random = engine::Random;
using engine::Vector3;

void NewAI::StartAi() {
  StopAi();
  // A sunk ship has this component disabled, so a later start, as on a master switch, leaves it
  // silent.
  if (!isActiveAndEnabled()) return;
  fire_ = StartCoroutine(fire());
}

void NewAI::StopAi() {
  StopCoroutine(fire_);
  fire_ = {};
}

engine::Transform* NewAI::target() {
  if (auto* ship = scene().FindObjectOfType<ShipController>()) target_ = &ship->transform();
  return target_.get();
}

bool NewAI::shootAt(engine::Transform& t) {
  auto* self = GetComponent<NewAIShipController>();
  if (!LongRangeGun || (self && self->isDestroy)) return false;
  const float d = Vector3::Distance(transform().position(), t.position());
  // Refuses distance 0 as well as 250 and beyond; written as a negation, it refuses NaN too.
  if (!(0.0f < d && d < kRange)) return false;
  LongRangeGun->ShootLongRange(t.position(), true);
  return true;
}

engine::Co NewAI::fire() {
  co_await engine::waitSeconds(Random::Range(5.0f, 10.0f));
  for (;;) {
    engine::Ref<engine::Transform> aim = target();
    auto* self = GetComponent<NewAIShipController>();
    if (aim && !(self && self->isDestroy)) {
      for (int i = 0; i < NumbOfLongRGuns; ++i) {
        // The ship may sink between two shots, so shootAt tests isDestroy again each time.
        if (aim) shootAt(*aim);
        co_await engine::waitSeconds(Random::Range(0.1f, 1.0f));
      }
    }
    co_await engine::waitSeconds(Random::Range(5.0f, 10.0f));
  }
}

}  // namespace game
