#include "game/battle/weapons/SmokeTrails.h"

#include <algorithm>

#include "game/battle/weapons/Cannonball.h"

namespace game {

void SmokeTrails::add(Cannonball& ball, std::uint64_t fixedStep) { trails_.push_back({&ball, fixedStep}); }

void SmokeTrails::remove(const Cannonball& ball) {
  // In place, keeping the order of the rest: the puffs come out as the balls woke.
  auto it = std::find_if(trails_.begin(), trails_.end(), [&](const Trail& t) { return t.ball == &ball; });
  if (it != trails_.end()) trails_.erase(it);
}

void SmokeTrails::puff(ParticleEfects& fx, std::uint64_t fixedStep) const {
  for (std::size_t i = 0; i < trails_.size(); ++i)
    if (trails_[i].since < fixedStep) trails_[i].ball->puffSmoke(fx);
}

}  // namespace game
