#include "game/battle/ship/Autopilot.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Physics.h"
#include "game/battle/ai/TargetChoice.h"
#include "game/battle/ship/HUDController.h"
#include "game/battle/ship/MyCamera.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/Steering.h"
#include "game/battle/weapons/Gun.h"
#include "game/shared/Layers.h"

namespace game {
namespace {

using engine::Vector3;
using engine::Mathf::Deg2Rad;
using engine::Mathf::Rad2Deg;
namespace Random = engine::Random;

// A broadside reaches targets up to this far off its beam (its yaw limit is wider).
constexpr float kAbeam = 0.7f;  // |x| / |z| in the ship's frame, about 35 degrees
constexpr float kDeckReach = 1.2f;  // beyond range the shot still goes as far as it can
// A path corner nearer than this is as good as passed: the ship steers for the next one, so
// it does not circle a point it reaches between two decisions.
constexpr float kCornerReach = 80.0f;

float horizontalDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Sailing round a target: a course is sailed ahead for a few seconds, turn included, and
// must keep this far from anything else afloat.
constexpr float kCourseLength = 200.0f;  // how far off the steering point is put
constexpr float kCourseSeconds = 10.0f;
constexpr float kCourseDelay = 1.0f;  // a new steering point is taken up a second after it is sent
constexpr float kCourseTick = 0.25f;
constexpr float kClearance = 35.0f;
constexpr int kCourseStep = 15;  // degrees between the courses tried
constexpr float kSameCourse = 0.87f;  // about 30 degrees apart at most
constexpr float kKeepCourse = 8.0f;   // the clearance the course taken last is worth
// A target is kept while it is no farther than this many stand-off distances.
constexpr float kKeepTarget = 2.5f;

// Where on the water the camera on `place` looks, as a distance from `from`; infinite when
// it looks at the sky.
float lookDistance(const engine::Transform& place, Vector3 from) {
  const Vector3 at = place.position();
  const Vector3 forward = place.forward();
  if (forward.y > -1e-4f || at.y <= 0.0f) return engine::Mathf::Infinity;
  const Vector3 hit = at + forward * (-at.y / forward.y);
  return horizontalDistance(hit, from);
}

}  // namespace

void Autopilot::OnEnable() {
  if (MountainsLayer.value == 0) MountainsLayer = engine::LayerMask(Layers::mask(Layers::Mountains));
  StopAllCoroutines();
  StartCoroutine(run());
}

engine::Co Autopilot::run() {
  co_await engine::waitSeconds(1.0f);
  for (;;) {
    auto* ship = GetComponent<ShipController>();
    auto* hud = GetComponent<HUDController>();
    if (ship && gameObject().activeInHierarchy() && !ship->isDestroy) {
      if (engine::Transform* found = chooseTarget()) {
        engine::Ref<engine::Transform> target = found;
        steer(*ship, *found);
        const char* button = nullptr;
        Gun* gun = hud && hud->isActiveAndEnabled() ? chooseBattery(*hud, *found, button) : nullptr;
        if (gun) {
          engine::Ref<Gun> chosen = gun;
          if (MyCamera::ActiveGun() != gun) {
            // Pick the battery, and let the camera arrive at its place.
            hud->ButtonPressed(button);
            co_await engine::waitSeconds(hud->MyCameraSpeed + 0.1f);
          }
          ship = GetComponent<ShipController>();
          hud = GetComponent<HUDController>();
          auto* camera = GetComponent<MyCamera>();
          if (ship && hud && camera && chosen && target && MyCamera::ActiveGun() == chosen.get() &&
              hud->cameraArrived() && gameObject().activeInHierarchy() && !ship->isDestroy && hud->ShootButton) {
            aim(*camera, *chosen, *target);
            hud->ButtonPressed(hud->ShootButton->name());
          }
        }
      }
    }
    co_await engine::waitSeconds(decisionSeconds + Random::Range(-1.0f, 1.0f));
  }
}

engine::Transform* Autopilot::chooseTarget() {
  engine::Transform* nearest = nearestTargetPoint(transform());
  if (standOff <= 0.0f) return nearest;
  // Circling one enemy until it is gone sinks it sooner than turning to whichever is nearest.
  engine::Transform* kept = target_.get();
  const bool keep = kept && kept->gameObject().activeInHierarchy() &&
                    Vector3::Distance(transform().position(), kept->position()) < kKeepTarget * standOff;
  if (!keep) target_ = nearest;
  return target_.get();
}

void Autopilot::steer(ShipController& ship, engine::Transform& target) {
  engine::Transform& t = transform();
  Vector3 here = t.position();
  if (standOff > 0.0f) {
    const Vector3 goal = roundTarget(ship, target);
    ship.StartShipRotation({goal.x, 0.0f, goal.z});
    return;
  }
  Vector3 goal = target.position();
  // Close in, but keep a broadside's distance; round the land on the sea's shortest path.
  if (Vector3::Distance(here, goal) < 60.0f) goal = sidestep(t, goal);
  if (engine::Physics::Linecast(here, goal, MountainsLayer)) goal = aroundLand(here, goal);
  for (int attempt = 0; attempt < 4 && engine::Physics::Linecast(here, goal, MountainsLayer); ++attempt)
    goal = here + engine::Quaternion::Euler(0, Random::Range(-150.0f, 150.0f), 0) * t.forward() * 150.0f;
  ship.StartShipRotation({goal.x, 0.0f, goal.z});
}

Vector3 Autopilot::aroundLand(Vector3 here, Vector3 goal) {
  const engine::NavMesh* sea = device().local<engine::Navigation>().mesh();
  if (!sea || sea->CalculatePath(here, goal, corners_) == engine::NavMeshPathStatus::Invalid || corners_.size() < 2)
    return goal;
  // The first corner far enough ahead that the ship can make for it in a straight line.
  for (std::size_t i = 1; i < corners_.size(); ++i)
    if (horizontalDistance(corners_[i], here) >= kCornerReach || i + 1 == corners_.size()) return corners_[i];
  return goal;
}

Vector3 Autopilot::roundTarget(ShipController& ship, engine::Transform& target) {
  engine::Transform& t = transform();
  const Vector3 here = t.position();
  Vector3 to = target.position() - here;
  to.y = 0.0f;
  const float d = to.magnitude();
  if (d < 1e-3f) return here + t.forward() * kCourseLength;
  to = to / d;
  // Off the line to the target: along the tangent of the circle from outside, along the
  // circle on it, and outwards (up to 150 degrees off) inside it. Round the side the ship
  // already faces.
  const float off = d > standOff ? std::asin(standOff / d) * Rad2Deg
                                 : 90.0f + std::min(60.0f, (standOff - d) / standOff * 120.0f);
  Vector3 wanted = engine::Quaternion::Euler(0.0f, off, 0.0f) * to;
  const Vector3 mirrored = engine::Quaternion::Euler(0.0f, -off, 0.0f) * to;
  if (Vector3::Dot(mirrored, t.forward()) > Vector3::Dot(wanted, t.forward())) wanted = mirrored;

  // Everything afloat but this ship: the enemies and the creatures (a dying one too).
  std::vector<Vector3> afloat;
  std::vector<engine::GameObject*> found;
  for (const char* tag : {"TargetPoint", "Monster"}) {
    found.clear();
    t.gameObject().scene().FindGameObjectsWithTag(tag, found);
    for (engine::GameObject* o : found)
      if (&o->transform().root() != &t.root()) afloat.push_back(o->transform().position());
  }
  // How near the ship comes to anything afloat when it steers along `heading`, sailed with
  // the ship's own rules (the point it steers for now until the new one is taken up); 0
  // across land.
  auto clearance = [&](Vector3 heading) {
    const Vector3 point = here + heading * kCourseLength;
    steering::Pose pose{here, t.rotation()};
    float nearest = engine::Mathf::Infinity;
    for (float s = 0.0f; s < kCourseSeconds; s += kCourseTick) {
      const Vector3 from = pose.position;
      steering::sail(pose, s < kCourseDelay ? ship.shipDirection : point, ship.Speed(), ship.RotationSpeed(), kCourseTick);
      if (engine::Physics::Linecast(from, pose.position, MountainsLayer)) return 0.0f;
      for (const Vector3& p : afloat) nearest = std::min(nearest, horizontalDistance(p, pose.position));
    }
    return nearest;
  };
  auto remember = [&](Vector3 heading) {
    lastHeading_ = heading;
    return here + heading * kCourseLength;
  };
  // The clear course nearest the wanted one, or the clearest of all; of nearly as clear
  // ones the course taken last, so that the ship does not swing between two ways round.
  Vector3 best = wanted;
  float bestClear = -1.0f;
  for (int step = 0; step <= 180 / kCourseStep; ++step) {
    for (int sign : {1, -1}) {
      const Vector3 heading = engine::Quaternion::Euler(0.0f, static_cast<float>(sign * step * kCourseStep), 0.0f) * wanted;
      float c = clearance(heading);
      if (c >= kClearance) return remember(heading);
      if (Vector3::Dot(heading, lastHeading_) > kSameCourse) c += kKeepCourse;
      if (c > bestClear) {
        best = heading;
        bestClear = c;
      }
      if (step == 0) break;
    }
  }
  return remember(best);
}

Gun* Autopilot::chooseBattery(HUDController& hud, engine::Transform& target, const char*& button) const {
  const Vector3 goal = target.position();
  const float d = Vector3::Distance(transform().position(), goal);
  const Vector3 local = transform().InverseTransformPoint(goal);
  Gun* side = local.x < 0.0f ? hud.LeftGun.get() : hud.RightGun.get();
  if (side && std::fabs(local.x) > kAbeam * std::fabs(local.z) && d < side->MaxRange()) {
    button = local.x < 0.0f ? "ShortRangeLeftBtn" : "ShortRangeRightBtn";
    return side;
  }
  Gun* deck = hud.DeckGun.get();
  if (deck && d < deck->MaxRange() * kDeckReach) {
    button = "LongRangBtn";
    return deck;
  }
  return nullptr;
}

float Autopilot::DeckPitchFor(Gun& gun, float yaw, float distance, const engine::Transform& ship) {
  engine::Transform* pivot = gun.GunCameraPivot.get();
  engine::Transform* place = gun.PlaceForCamera.get();
  if (!pivot || !place) return 0.0f;
  const engine::Quaternion kept = pivot->localRotation();
  const Vector3 from = ship.position();
  auto reach = [&](float pitch) {
    pivot->setLocalRotation(engine::Quaternion::Euler(pitch, yaw, 0.0f));
    return lookDistance(*place, from);
  };
  // Lowering the view (a larger pitch) brings the point on the water nearer.
  float high = gun.MaxNegRotX, low = gun.MaxPosRotX;
  float pitch = high;
  if (reach(high) < distance) pitch = high;
  else if (reach(low) > distance) pitch = low;
  else
    for (int i = 0; i < 24; ++i) {
      pitch = 0.5f * (high + low);
      if (reach(pitch) > distance) high = pitch;
      else low = pitch;
    }
  pivot->setLocalRotation(kept);
  return pitch;
}

void Autopilot::aim(MyCamera& camera, Gun& gun, engine::Transform& target) const {
  engine::Transform* pivot = gun.GunCameraPivot.get();
  if (!pivot || !pivot->parent()) return;
  // Lead a ship by the way it sails while the ball flies, as a gunner would.
  Vector3 goal = target.position();
  if (auto* ship = target.root().gameObject().GetComponent<ShipController>(); ship && !ship->isDestroy)
    goal += target.root().forward() * (gun.CannonBallFlightTime() * ship->Speed());
  const Vector3 local = pivot->parent()->InverseTransformPoint(goal) - pivot->localPosition();
  const float yaw = std::atan2(local.x, local.z) * Rad2Deg;
  const float distance = horizontalDistance(transform().position(), goal);
  float pitch = 0.0f;
  if (gun.ThisGun == GunType::LongRangeGun) {
    pitch = DeckPitchFor(gun, yaw, distance, transform());
  } else {
    // The elevation that carries a broadside ball `distance` over the water: the battery's
    // muzzle speed reaches MaxRange at its highest elevation.
    const float highest = std::fabs(gun.MaxNegRotX);
    const float ratio = gun.MaxRange() > 0.0f ? distance / gun.MaxRange() * std::sin(2.0f * highest * Deg2Rad) : 1.0f;
    const float elevation = ratio >= 1.0f ? highest : 0.5f * std::asin(ratio) * Rad2Deg;
    pitch = -elevation;  // a raised barrel has a negative pitch
  }
  camera.Aim(pitch, yaw);
}

}  // namespace game
