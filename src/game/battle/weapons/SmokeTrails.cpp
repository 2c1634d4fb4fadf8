#include "game/battle/weapons/SmokeTrails.h"

#include <algorithm>

#include "engine/render/ParticleEmitter.h"
#include "game/battle/weapons/Cannonball.h"

namespace game {

void SmokeTrails::add(Cannonball& ball, std::uint64_t fixedStep) {
  trails_.push_back({&ball, fixedStep, ball.smoke() == Cannonball::Smoke::SmallRange});
}

void SmokeTrails::remove(const Cannonball& ball) {
  // In place, keeping the order of the rest: the puffs come out as the balls woke.
  auto it = std::find_if(trails_.begin(), trails_.end(), [&](const Trail& t) { return t.ball == &ball; });
  if (it != trails_.end()) trails_.erase(it);
}

void SmokeTrails::puff(const Pass& pass, std::uint64_t fixedStep) const {
  // One loop for all balls (about a hundred puffs a step, each a view test), then each
  // emitter takes its puffs in one go, in the same order.
  longRangePuffs_.clear();
  smallRangePuffs_.clear();
  for (const Trail& trail : trails_) {
    if (trail.since >= fixedStep) continue;
    const engine::Transform* ball = trail.ball->CnnBll.get();
    if (!ball) continue;
    const engine::Vector3 at = ball->position();
    if (pass.camera && !(engine::Vector3::Distance(*pass.camera, at) < pass.viewDistance)) continue;
    (trail.smallRange ? smallRangePuffs_ : longRangePuffs_).push_back(at);
  }
  if (pass.longRange) pass.longRange->EmitAt(longRangePuffs_, 1);
  if (pass.smallRange) pass.smallRange->EmitAt(smallRangePuffs_, 1);
}

}  // namespace game
