#pragma once
// The particles of every emitter, simulated here from the emitters' requests and rates:
// each is born at the requested point (or inside the emitter's box around it), flies out
// in the emitter's cone at its start speed, falls with its gravity, grows from its start to
// its end size and fades from its start to its end colour over its lifetime, then dies.
// Lifetime, speed and size vary by up to a fifth from particle to particle, and billboards
// start at a random turn, so that a burst does not look stamped.
//
// The particles of an emitter that is switched off or gone vanish with it. Births beyond
// an emitter's maxParticles are dropped. The generator is the simulation's own, never the
// device's, so drawing leaves the game's random sequence alone.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "engine/render/ParticleEmitter.h"

namespace client {

struct Particle {
  engine::Vector3 position;
  engine::Vector3 velocity;
  float age = 0;
  float lifetime = 1;
  float sizeScale = 1;
  float spin = 0;       // radians
  float spinSpeed = 0;  // radians per second
};

struct ParticleGroup {
  engine::Ref<engine::ParticleEmitter> emitter;
  std::vector<Particle> particles;
  float rateCarry = 0;  // part of a particle owed by the emission rate
  std::uint64_t seenFrame = 0;
};

class ParticleSimulation {
 public:
  // Brings the particles to the device's frame `frame`, `dt` seconds after the last one:
  // ages and moves them, lets the dead go, and adds this frame's births. A second call for
  // the same frame does nothing.
  void update(const std::vector<engine::ParticleEmitter*>& emitters, std::uint64_t frame, float dt);

  const std::vector<ParticleGroup>& groups() const { return groups_; }
  std::size_t aliveCount() const;

 private:
  void age(ParticleGroup& g, float dt);
  void emit(ParticleGroup& g, const engine::ParticleParameters& p, engine::Vector3 point, engine::Vector3 direction, int count);

  std::vector<ParticleGroup> groups_;
  std::unordered_map<const engine::ParticleEmitter*, std::size_t> index_;
  engine::RandomGenerator random_{0x5a1f0u};
  std::uint64_t frame_ = 0;
};

}  // namespace client
