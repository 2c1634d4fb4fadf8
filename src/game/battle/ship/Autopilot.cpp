#include "game/battle/ship/Autopilot.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "game/battle/ai/TargetChoice.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/weapons/Gun.h"
#include "game/shared/Layers.h"

namespace game {

using engine::Vector3;
namespace Random = engine::Random;

void Autopilot::Start() {
  if (MountainsLayer.value == 0) MountainsLayer = engine::LayerMask(Layers::mask(Layers::Mountains));
  StartCoroutine(run());
}

engine::Co Autopilot::run() {
  co_await engine::waitSeconds(1.0f);
  for (;;) {
    auto* ship = GetComponent<ShipController>();
    if (ship && gameObject().activeInHierarchy() && !ship->isDestroy) {
      if (engine::Transform* target = nearestTargetPoint(transform())) {
        steer(*ship, *target);
        fire(*ship, *target);
      }
    }
    co_await engine::waitSeconds(decisionSeconds + Random::Range(-1.0f, 1.0f));
  }
}

void Autopilot::steer(ShipController& ship, engine::Transform& target) {
  engine::Transform& t = transform();
  Vector3 here = t.position();
  Vector3 goal = target.position();
  // Close in, but keep a broadside's distance; turn aside when land is in the way.
  if (Vector3::Distance(here, goal) < 60.0f) goal = sidestep(t, goal);
  for (int attempt = 0; attempt < 4 && engine::Physics::Linecast(here, goal, MountainsLayer); ++attempt)
    goal = here + engine::Quaternion::Euler(0, Random::Range(-150.0f, 150.0f), 0) * t.forward() * 150.0f;
  ship.StartShipRotation({goal.x, 0.0f, goal.z});
}

void Autopilot::fire(ShipController& ship, engine::Transform& target) {
  std::vector<Gun*> guns;
  gameObject().GetComponentsInChildren<Gun>(guns);
  Vector3 here = transform().position();
  Vector3 goal = target.position();
  float d = Vector3::Distance(here, goal);
  Vector3 local = transform().InverseTransformPoint(goal);
  for (Gun* gun : guns) {
    switch (gun->ThisGun) {
      case GunType::LongRangeGun:
        if (d < gun->MaxRange() * 1.2f) gun->ShootLongRange({goal.x, 0.0f, goal.z}, false);
        break;
      case GunType::LeftGuns:
        if (local.x < 0 && d < gun->MaxRange()) gun->ShootShortRange();
        break;
      case GunType::RightGuns:
        if (local.x > 0 && d < gun->MaxRange()) gun->ShootShortRange();
        break;
    }
  }
}

}  // namespace game
