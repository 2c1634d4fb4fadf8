/*
 * Bends the aim arcs with two coroutines that share SpList: findTarget turns the crosshair's water
 * hit into an angle and a speed for each arc, and drawPaths turns those into ribbon vertices.
 * Start trims the list before it launches them, so neither loop meets a shrinking list. Without a
 * hit the old angle and speed stay, and the same shape is drawn again.
 */
#include "game/battle/weapons/BallLongRangePath.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "game/battle/weapons/Ballistics.h"
#include "game/battle/weapons/Gun.h"

namespace game {

float BallLongRangePath::ShootingAngle(float distance, float time, float displacement) {
  return ballistics::ShootingAngle(distance, time, displacement);
}

float BallLongRangePath::ProjectileSpeed(float angle, float distance, float time) {
  return ballistics::ProjectileSpeed(angle, distance, time);
}

void BallLongRangePath::Start() {
  // Only the barrels the player has fitted show an arc.
  if (auto* gun = GetComponent<Gun>(); gun && SpList.size() > gun->Guns.size()) {
    // Surplus arcs are hidden before the resize drops their references: with 3 guns and 5 arcs,
    // entries 3 and 4 are switched off.
    for (std::size_t i = gun->Guns.size(); i < SpList.size(); ++i)
      if (SpList[i].ShootPathTra) SpList[i].ShootPathTra->gameObject().SetActive(false);
    SpList.resize(gun->Guns.size());
  }
  StartCoroutine(findTarget());
  StartCoroutine(drawPaths());
}

engine::Co BallLongRangePath::findTarget() {
  for (;;) {
    engine::Camera* cam = engine::Camera::main(device());
    engine::Transform* cross = cam ? cam->transform().Find("Croshair") : nullptr;
    engine::RaycastHit hit;
    if (cross) {
      engine::Ray ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(cross->position()));
      if (engine::Physics::Raycast(ray.origin, ray.direction, kAimRayLength, WaterLayer, hit)) {
        for (ShootPath& sp : SpList) {
          if (!sp.ShootPathTra) continue;
          engine::Transform& arc = *sp.ShootPathTra;
          const engine::Vector3 from = arc.position();
          // Looking at the target taken at the arc's own height keeps the arc upright.
          const engine::Vector3 level{hit.point.x, from.y, hit.point.z};
          if ((level - from).sqrMagnitude() > 0.0f) arc.LookAt(level);
          const float d = engine::Vector3::Distance(from, hit.point);
          // An arc exactly at the hit point has no direction or distance to solve for, so it keeps
          // its last angle and speed.
          if (d <= 0.0f) continue;
          sp.Angle = ShootingAngle(d, FlightTime, hit.point.y - from.y);
          sp.Speed = ProjectileSpeed(sp.Angle, d, FlightTime);
        }
      }
    }
    co_await engine::nextFrame();
  }
}

engine::Co BallLongRangePath::drawPaths() {
  for (ShootPath& sp : SpList) {
    if (!sp.ShootPathTra) continue;
    if (auto* filter = sp.ShootPathTra->gameObject().GetComponent<engine::MeshFilter>()) {
      sp.Mesh = filter->sharedMesh();
      if (sp.Mesh) sp.Vertices = sp.Mesh->vertices();
    }
  }
  for (;;) {
    for (ShootPath& sp : SpList) {
      if (!sp.Mesh) continue;
      float t = 0.0f;
      // Each pair is one flight step: with TimerPlus at 0.2, vertices 6 and 7 lie at 0.6 s. The
      // bound i + 1 leaves an unpaired last vertex untouched.
      for (std::size_t i = 0; i + 1 < sp.Vertices.size(); i += 2, t += TimerPlus) {
        const engine::Vector3 p = ballistics::FlightPoint(sp.Speed, sp.Angle, t);
        sp.Vertices[i] = {sp.Vertices[i].x, p.y, p.z};
        sp.Vertices[i + 1] = {sp.Vertices[i + 1].x, p.y, p.z};
      }
      sp.Mesh->SetVertices(sp.Vertices);
      // Culling uses the bounds, so stale ones could hide an arc that has bent out of its old box.
      sp.Mesh->RecalculateBounds();
    }
    co_await engine::nextFrame();
  }
}

}  // namespace game
