/*
 * Moves particles on the CPU, one group per emitter, with index_ mapping an emitter's address to
 * its place in groups_. In each frame update() ages an emitter's living particles, then adds
 * requested bursts and the steady stream through emit(), and last drops groups whose emitter was
 * not in the list. Ageing comes first so that new particles are not moved in the frame they
 * appear.
 */
#include "client/ParticleSimulation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace client {
namespace {

constexpr float kVariation = 0.2f;
constexpr float kTwoPi = 6.2831853f;

// Any unit vector at right angles to `d`.
engine::Vector3 perpendicular(engine::Vector3 d) {
  // Crossing with a nearly parallel vector would leave almost nothing to normalise, so steep
  // directions use right instead of up.
  engine::Vector3 other = std::fabs(d.y) < 0.9f ? engine::Vector3::up() : engine::Vector3::right();
  return engine::Vector3::Cross(d, other).normalized();
}

}  // namespace

void ParticleSimulation::update(const std::vector<engine::ParticleEmitter*>& emitters, std::uint64_t frame, float dt) {
  // Repeated calls in one frame change nothing, so particles do not age twice.
  if (frame == frame_) return;
  frame_ = frame;
  dt = std::max(dt, 0.0f);

  for (engine::ParticleEmitter* e : emitters) {
    auto [it, added] = index_.try_emplace(e, groups_.size());
    if (!added && groups_[it->second].emitter.get() != e) added = true;  // a new emitter where a gone one was
    if (added) {
      if (it->second == groups_.size()) groups_.emplace_back();
      ParticleGroup& fresh = groups_[it->second];
      fresh.emitter = e;
      fresh.particles.clear();
      fresh.rateCarry = 0;
    }
    ParticleGroup& g = groups_[it->second];
    g.seenFrame = frame;
    age(g, dt);

    const engine::ParticleParameters& p = e->parameters;
    for (const engine::EmissionRequest& r : e->requests()) emit(g, p, r.point, r.direction, r.count);
    if (e->rateOverTime > 0) {
      // The fraction carries over: 6 a second with dt 0.25 gives 1.5, so one now and two in the
      // next step.
      g.rateCarry += e->rateOverTime * dt;
      int count = static_cast<int>(g.rateCarry);
      g.rateCarry -= static_cast<float>(count);
      if (count > 0) emit(g, p, e->transform().position(), e->transform().up(), count);
    }
  }

  // Emitters switched off or gone take their particles with them.
  for (std::size_t i = 0; i < groups_.size();) {
    if (groups_[i].seenFrame == frame) {
      ++i;
      continue;
    }
    // The last group fills the gap, so i stays put to test it, and the index is rebuilt because
    // places have changed.
    std::swap(groups_[i], groups_.back());
    groups_.pop_back();
    index_.clear();
    for (std::size_t k = 0; k < groups_.size(); ++k)
      if (auto* e = groups_[k].emitter.get()) index_[e] = k;
  }
}

void ParticleSimulation::age(ParticleGroup& g, float dt) {
  const engine::ParticleEmitter* e = g.emitter.get();
  const float gravity = e ? e->parameters.gravity : 0.0f;
  std::size_t kept = 0;
  for (Particle& q : g.particles) {
    q.age += dt;
    if (q.age >= q.lifetime) continue;
    q.velocity.y -= gravity * dt;
    q.position += q.velocity * dt;
    q.spin += q.spinSpeed * dt;
    g.particles[kept++] = q;
  }
  g.particles.resize(kept);
}

void ParticleSimulation::emit(ParticleGroup& g, const engine::ParticleParameters& p, engine::Vector3 point,
                              engine::Vector3 direction, int count) {
  // With a limit of 100 and 95 alive, 10 asked for become 5; a limit lowered below the living
  // count adds none and removes none.
  const int room = std::max(p.maxParticles - static_cast<int>(g.particles.size()), 0);
  count = std::min(count, room);
  engine::Vector3 axis = direction.sqrMagnitude() > 0 ? direction.normalized() : engine::Vector3::up();
  engine::Vector3 side = perpendicular(axis);
  engine::Vector3 side2 = engine::Vector3::Cross(axis, side);
  // Spread is measured from the axis: 0 flies straight along it, 90 fills a half sphere, 180 the
  // whole one.
  const float cosSpread = std::cos(std::clamp(p.spread, 0.0f, 180.0f) * 3.14159265f / 180.0f);
  // Each call draws afresh, so speed, lifetime and size vary independently; a draw of 0 gives 0.8,
  // a draw of 1 gives 1.2.
  auto vary = [this] { return 1.0f + kVariation * (random_.value() * 2 - 1); };

  for (int i = 0; i < count; ++i) {
    Particle q;
    q.position = point + engine::Vector3{p.emissionBox.x * (random_.value() - 0.5f), p.emissionBox.y * (random_.value() - 0.5f),
                                         p.emissionBox.z * (random_.value() - 0.5f)};
    // Uniform over the cap of the cone.
    float z = 1 - random_.value() * (1 - cosSpread);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    float a = random_.value() * kTwoPi;
    engine::Vector3 dir = axis * z + side * (r * std::cos(a)) + side2 * (r * std::sin(a));
    q.velocity = dir * (p.startSpeed * vary());
    // The floor keeps the drawer's age / lifetime from dividing by zero.
    q.lifetime = std::max(p.lifetime * vary(), 0.01f);
    q.sizeScale = vary();
    if (p.renderMode != engine::ParticleRenderMode::Stretched) {
      q.spin = random_.value() * kTwoPi;
      q.spinSpeed = (random_.value() - 0.5f);
    }
    g.particles.push_back(q);
  }
}

std::size_t ParticleSimulation::aliveCount() const {
  std::size_t n = 0;
  for (const ParticleGroup& g : groups_) n += g.particles.size();
  return n;
}

}  // namespace client
