/*
 * Picks targets and evasion points from the asking ship's transform, keeping no choice between
 * calls.
 */
#include "game/battle/ai/TargetChoice.h"

#include <vector>

#include "engine/core/Scene.h"

namespace game {

engine::Transform* nearestTargetPoint(engine::Transform& self, const std::function<bool(engine::GameObject&)>& keep) {
  // Kept between calls to reuse its storage; `keep` must not call this function, which would
  // refill the list while the loop walks it.
  thread_local std::vector<engine::GameObject*> points;
  points.clear();
  self.gameObject().scene().FindGameObjectsWithTag("TargetPoint", points);
  engine::Transform* best = nullptr;
  float bestDistance = kTargetHorizon;
  const engine::Vector3 here = self.position();
  for (engine::GameObject* point : points) {
    if (&point->transform().root() == &self.root()) continue;
    if (keep && !keep(*point)) continue;
    float d = engine::Vector3::Distance(here, point->transform().position());
    if (d < bestDistance) {
      bestDistance = d;
      best = &point->transform();
    }
  }
  return best;
}

engine::Vector3 sidestep(const engine::Transform& self, engine::Vector3 target) {
  engine::Vector3 right = self.TransformPoint({20, 0, 0});
  engine::Vector3 left = self.TransformPoint({-20, 0, 0});
  // For an unscaled ship with the target at (5, 0, 10) in its frame, right is about 18 away and
  // left about 27, so left wins.
  return engine::Vector3::Distance(right, target) > engine::Vector3::Distance(left, target) ? right : left;
}

}  // namespace game
