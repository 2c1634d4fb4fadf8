/*
 * Bends one mesh per barrel into the parabola of a broadside shot and puts a marker where it first
 * meets something. Start settles the muzzle speed and makes the markers; hitIndicators, ShootPaths
 * and paths_ then share one index per barrel. StartDrawPath launches the coroutine drawPath and
 * keeps its handle in drawing_, so a later start or StopDrawPath can cancel it. The coroutine
 * copies the vertices into paths_ once, then edits them there and hands them to the meshes every
 * frame.
 */
#include "game/battle/weapons/BallShortRangePath.h"

#include <cmath>

#include "engine/core/Device.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "game/battle/weapons/Ballistics.h"
#include "game/battle/weapons/Gun.h"

namespace game {

void BallShortRangePath::Start() {
  Gun* gun = GetComponent<Gun>();
  if (gun) {
    // The same muzzle speed as the battery's shots.
    speed = ballistics::ShortRangeSpeed(std::fabs(gun->MaxNegRotX), gun->MaxRange());
    if (!SR_Gun && !gun->Guns.empty() && gun->Guns[0]) SR_Gun = gun->Guns[0]->Find("Cannon Holder/Cannon");
    // Only the barrels the player has fitted show an arc.
    if (ShootPaths.size() > gun->Guns.size()) ShootPaths.resize(gun->Guns.size());
  }
  for (std::size_t i = 0; i < ShootPaths.size(); ++i) {
    engine::GameObject* marker = device().templates().Instantiate(HitIndicator);
    // Without a template a bare object of the same name stands in, so the slot is still filled.
    if (!marker) marker = &scene().CreateGameObject(HitIndicator);
    marker->SetActive(false);
    hitIndicators.emplace_back(marker);
  }
}

void BallShortRangePath::OnDestroy() {
  for (const auto& marker : hitIndicators)
    if (marker) scene().Destroy(*marker);
}

void BallShortRangePath::StartDrawPath(float delay) {
  if (!isActiveAndEnabled()) return;
  for (const auto& marker : hitIndicators)
    if (marker) marker->SetActive(true);
  // A second start must end the first coroutine, or two of them would edit paths_ and the same
  // meshes.
  if (drawing_) StopCoroutine(drawing_);
  drawing_ = StartCoroutine(drawPath(delay));
}

void BallShortRangePath::StopDrawPath() {
  if (drawing_) StopCoroutine(drawing_);
  drawing_ = {};
  for (const auto& arc : ShootPaths)
    if (arc) arc->SetActive(false);
  for (const auto& marker : hitIndicators)
    if (marker) marker->SetActive(false);
}

engine::Co BallShortRangePath::drawPath(float delay) {
  paths_.clear();
  for (const auto& arc : ShootPaths) {
    shootPath record;
    if (arc) {
      arc->SetActive(true);
      if (auto* filter = arc->GetComponent<engine::MeshFilter>()) {
        record.Mesh = filter->sharedMesh();
        if (record.Mesh) record.Vertices = record.Mesh->vertices();
      }
    }
    // A null arc still adds an empty record, which keeps index k on the same barrel in paths_ and
    // ShootPaths.
    paths_.push_back(std::move(record));
  }
  co_await engine::waitSeconds(delay);

  const engine::LayerMask everything = engine::LayerMask::DefaultRaycastLayers();
  for (;;) {
    // A barrel raised by 10 degrees reads 350 and gives 10.
    angle = SR_Gun ? 360.0f - SR_Gun->localEulerAngles().x : 0.0f;
    const float roll = transform().eulerAngles().z;
    // The arcs stand in their barrels' vertical planes and roll with the ship.
    for (const auto& arc : ShootPaths)
      if (arc) arc->transform().setEulerAngles({0.0f, arc->transform().eulerAngles().y, roll});
    for (shootPath& p : paths_) p.IsHit = false;

    // The first arc sets the count; if it has no mesh the count is 0 and no arc is reshaped.
    const std::size_t count = paths_.empty() ? 0 : paths_[0].Vertices.size();
    float t = 0.0f;
    // Vertices j and j + 1 share one moment of flight: with TimerPlus 0.15, vertices 4 and 5 stand
    // at 0.30 seconds. An unpaired last vertex is left alone.
    for (std::size_t j = 0; j + 1 < count; j += 2, t += TimerPlus) {
      const engine::Vector3 next = ballistics::FlightPoint(speed, angle, t);
      for (std::size_t k = 0; k < paths_.size(); ++k) {
        shootPath& p = paths_[k];
        if (!ShootPaths[k] || p.Vertices.size() < count) continue;
        engine::Transform& arc = ShootPaths[k]->transform();
        if (!p.IsHit) {
          // Where the arc drawn last frame first meets anything.
          const engine::Vector3 p0 = arc.TransformPoint(p.Vertices[j]);
          // The cast must come before the writes below, so that both ends still belong to last
          // frame's arc. The last pair has no successor; its length is 0 and it casts no ray.
          const engine::Vector3 p1 = arc.TransformPoint(p.Vertices[j + 2 < count ? j + 2 : j]);
          const float length = engine::Vector3::Distance(p0, p1);
          engine::RaycastHit hit;
          if (length > 0.0f && engine::Physics::Raycast(p0, p1 - p0, length, everything, hit)) {
            if (k < hitIndicators.size() && hitIndicators[k]) hitIndicators[k]->transform().setPosition(hit.point);
            p.IsHit = true;
          }
        }
        // Only height and forward distance change; x keeps the mesh's own sideways offset.
        p.Vertices[j] = {p.Vertices[j].x, next.y, next.z};
        p.Vertices[j + 1] = {p.Vertices[j + 1].x, next.y, next.z};
      }
    }
    for (shootPath& p : paths_)
      if (p.Mesh) {
        p.Mesh->SetVertices(p.Vertices);
        p.Mesh->RecalculateBounds();
      }
    co_await engine::nextFrame();
  }
}

}  // namespace game
