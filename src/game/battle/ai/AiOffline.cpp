/*
 * Runs two coroutines that meet in shipDirection: one turns and moves the ship towards that point
 * every frame, the other replaces the point at intervals, once a simulated sail meets no mountain.
 * A rejected course leaves the old point in place, so the ship keeps sailing until a later
 * decision finds a clear one.
 */
#include "game/battle/ai/AiOffline.h"

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/battle/ai/TargetChoice.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

void AiOffline::Start() {
  if (DirectionForward) shipDirection = DirectionForward->position();
  StartCoroutine(steering());
  StartCoroutine(decisions());
}

engine::Co AiOffline::steering() {
  for (;;) {
    engine::Transform& t = transform();
    Vector3 here = t.position();
    // The height difference is left out, so the wanted heading stays level.
    Quaternion target = Quaternion::LookRotation({shipDirection.x - here.x, 0, shipDirection.z - here.z});
    Quaternion turned = Quaternion::RotateTowards(t.rotation(), target, RotationSpeed * engine::Time::deltaTime());
    t.setRotation(turned);
    t.Translate(Vector3::forward() * (Speed * engine::Time::deltaTime()));
    // On its heading now: it keeps sailing straight ahead.
    if (Quaternion::Dot(turned, target) > 0.999999f && DirectionForward) shipDirection = DirectionForward->position();
    co_await engine::nextFrame();
  }
}

engine::Co AiOffline::decisions() {
  co_await engine::waitSeconds(choseDirectionSpeed);
  for (;;) {
    engine::Transform& t = transform();
    if (engine::Transform* point = nearestTargetPoint(t)) {
      Vector3 target = point->position();
      Vector3 destination = target;
      if (Vector3::Distance(t.position(), target) < static_cast<float>(collisionDistance)) destination = sidestep(t, target);
      if (!engine::Physics::Linecast(t.position(), destination, MountainsLayer)) {
        bool clear = true;
        refTra = {t.position(), t.rotation()};
        // Each step stands for Speed seconds of sailing: at the defaults it covers 10 * 10 = 100
        // units and then turns up to 10 * 10 = 100 degrees, so six steps look 600 units ahead.
        // With no speed the loop is skipped and the course counts as clear.
        for (int i = 0; i < 6 && Speed > 0; ++i) {
          Vector3 before = refTra.position;
          refTra.position += refTra.rotation * Vector3::forward() * (Speed * Speed);
          Vector3 look{destination.x - refTra.position.x, t.position().y - refTra.position.y, destination.z - refTra.position.z};
          refTra.rotation = Quaternion::RotateTowards(refTra.rotation, Quaternion::LookRotation(look), RotationSpeed * Speed);
          if (engine::Physics::Linecast(before, refTra.position, MountainsLayer)) {
            clear = false;
            break;
          }
        }
        if (clear) shipDirection = destination;
      }
    }
    co_await engine::waitSeconds(choseDirectionSpeed);
  }
}

}  // namespace game
