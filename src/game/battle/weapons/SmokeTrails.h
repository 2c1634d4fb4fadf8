#pragma once
// The smoke behind the balls in flight: a puff at every ball's visible ball after every
// physics step, from the step after the ball woke, all emitted in one pass in the order the
// balls woke. A ball joins when it wakes and leaves when it goes to sleep (back to the pool,
// switched off or destroyed), so the pass only ever sees live balls.
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class ParticleEmitter;
}

namespace game {

class Cannonball;

class SmokeTrails {
 public:
  // What one pass needs, read once as it begins: puffing moves no camera, turns no emitter
  // and destroys nothing.
  struct Pass {
    const engine::Vector3* camera = nullptr;  // where it stands; none: every puff is in view
    float viewDistance = 0.0f;                // puffs this far from the camera or farther are skipped
    engine::ParticleEmitter* longRange = nullptr;   // the long-range balls' (and harpoons') smoke
    engine::ParticleEmitter* smallRange = nullptr;  // the broadside balls'
  };

  // `fixedStep`: the physics step count when the ball woke.
  void add(Cannonball& ball, std::uint64_t fixedStep);
  void remove(const Cannonball& ball);
  // The puffs of physics step `fixedStep`.
  void puff(const Pass& pass, std::uint64_t fixedStep) const;
  std::size_t size() const { return trails_.size(); }

 private:
  struct Trail {
    Cannonball* ball;
    std::uint64_t since;
    bool smallRange;  // which smoke it leaves
  };
  std::vector<Trail> trails_;
  // The puffs of one pass, per smoke, handed to each emitter at once (kept for their room).
  mutable std::vector<engine::Vector3> longRangePuffs_, smallRangePuffs_;
};

}  // namespace game
