/*
 * Steers and fires a computer-run ship from two independent coroutines, which run on the master
 * client only. StartAi stops both before starting them, and runs again when the master client
 * changes, so control passes to the new master without doubled loops. Both loops pick their victim
 * through chooseTarget. The steering loop hands a course to the ship controller after checking it
 * for mountains; the firing loop shoots in volleys.
 */
#include "game/battle/ai/AI.h"

#include "engine/core/Random.h"
#include "engine/physics/Physics.h"
#include "game/battle/ai/TargetChoice.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/weapons/Gun.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonNetwork.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;
namespace Random = engine::Random;

void AI::Awake() { shipController = GetComponent<ShipController>(); }

void AI::StartAi() {
  isMaster_ = device().local<PhotonNetwork>().isMasterClient();
  MapEnd();
  if (!isMaster_ || !isActiveAndEnabled()) return;
  directions_ = StartCoroutine(directions());
  if (LongRangeGun) LongRangeGun->setRateOfFire(0.0f);
  fire_ = StartCoroutine(fire());
}

void AI::MapEnd() {
  StopCoroutine(fire_);
  StopCoroutine(directions_);
  fire_ = {};
  directions_ = {};
}

void AI::OnMasterClientSwitched(net::ActorId) { StartAi(); }

engine::Transform* AI::chooseTarget() {
  const bool team = App42Data::GAME_TYPE() == GameType::TeamBattle;
  const int myTeam = shipController ? shipController->Team : 0;
  return nearestTargetPoint(transform(), [&](engine::GameObject& point) {
    if (!team) return true;
    auto* other = point.transform().root().gameObject().GetComponent<ShipController>();
    // A point whose root carries no ShipController counts as a target in team battles too.
    return !other || other->Team != myTeam;
  });
}

engine::Co AI::fire() {
  co_await engine::waitSeconds(Random::Range(5.0f, 10.0f));
  for (;;) {
    // Held as a Ref because the target may vanish during the waits of a volley; it is tested again
    // before each shot.
    engine::Ref<engine::Transform> target = chooseTarget();
    if (!target) {
      co_await engine::waitSeconds(Random::Range(5.0f, 10.0f));
      continue;
    }
    for (int i = 0; i < NumbOfLongRGuns; ++i) {
      if (target) aimedShot(*target);
      co_await engine::waitSeconds(Random::Range(0.1f, 1.0f));
    }
    co_await engine::waitSeconds(Random::Range(5.0f, 10.0f));
  }
}

void AI::aimedShot(engine::Transform& targetPoint) {
  if (!LongRangeGun) return;
  float d = Vector3::Distance(transform().position(), targetPoint.position());
  // Out of range the shot is dropped, but the volley's pauses still run.
  if (!(LongRangeGun->MinRange < d && d < LongRangeGun->MaxRange())) return;
  float T = LongRangeGun->CannonBallFlightTime();
  auto* targetShip = targetPoint.root().gameObject().GetComponent<ShipController>();
  // Aims ahead along the target's own forward axis: with a flight time of 4 and a speed of 10 the
  // lead is 5 + 40 = 45.
  float lead = 5.0f + T * (targetShip ? targetShip->Speed() : 0.0f);
  // A larger `accuracy` means a wider scatter.
  float x = Random::Range(-accuracy, accuracy);
  float z = Random::Range(-accuracy, accuracy);
  // The point stays where it was put until the next shot at that ship.
  targetPoint.setLocalPosition({x, 0, lead + z});
  LongRangeGun->ShootLongRange(targetPoint.position(), false);
}

engine::Co AI::directions() {
  for (;;) {
    co_await engine::waitSeconds(choseDirectionSpeed + Random::Range(-0.5f, 0.5f));
    engine::Transform* target = chooseTarget();
    Vector3 destination;
    // `destination` is used only after chooseCourse accepts it; otherwise no new order is given.
    if (target && chooseCourse(*target, destination) && shipController) shipController->StartShipRotation(destination);
  }
}

bool AI::chooseCourse(engine::Transform& targetPoint, Vector3& destination) {
  engine::Transform& t = transform();
  Vector3 target = targetPoint.position();
  destination = target;
  if (Vector3::Distance(t.position(), target) < static_cast<float>(collisionDistance)) destination = sidestep(t, target);
  // A cheap straight-line test comes before the step-by-step one.
  if (engine::Physics::Linecast(t.position(), destination, MountainsLayer)) return false;
  return courseIsClear(destination);
}

// Sails a ghost of the ship towards the destination, since a turning ship follows a curve that the
// straight line misses. It runs a fixed number of steps, even past the destination.
bool AI::courseIsClear(Vector3 destination) {
  engine::Transform& t = transform();
  float speed = shipController ? shipController->Speed() : 0.0f;
  float turn = shipController ? shipController->RotationSpeed() : 0.0f;
  refTra = {t.position(), t.rotation()};
  for (int i = 0; i < kCourseSteps; ++i) {
    Vector3 before = refTra.position;
    // Moves before turning, so the first step goes straight along the present heading.
    refTra.position += refTra.rotation * Vector3::forward() * speed;
    Vector3 look{destination.x - refTra.position.x, t.position().y - refTra.position.y, destination.z - refTra.position.z};
    // Limits the ghost's turn in each step to the ship's rotation speed.
    refTra.rotation = Quaternion::RotateTowards(refTra.rotation, Quaternion::LookRotation(look), turn);
    if (engine::Physics::Linecast(before, refTra.position, MountainsLayer)) return false;
  }
  return true;
}

}  // namespace game
