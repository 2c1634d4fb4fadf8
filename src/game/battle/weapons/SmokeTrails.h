#pragma once
// The smoke behind the balls in flight: a puff at every ball's visible ball after every
// physics step, from the step after the ball woke, all emitted in one pass in the order the
// balls woke. A ball joins when it wakes and leaves when it goes to sleep (back to the pool,
// switched off or destroyed), so the pass only ever sees live balls.
#include <cstdint>
#include <vector>

namespace game {

class Cannonball;
class ParticleEfects;

class SmokeTrails {
 public:
  // `fixedStep`: the physics step count when the ball woke.
  void add(Cannonball& ball, std::uint64_t fixedStep);
  void remove(const Cannonball& ball);
  // The puffs of physics step `fixedStep`.
  void puff(ParticleEfects& fx, std::uint64_t fixedStep) const;
  std::size_t size() const { return trails_.size(); }

 private:
  struct Trail {
    Cannonball* ball;
    std::uint64_t since;
  };
  std::vector<Trail> trails_;
};

}  // namespace game
