/*
 * Collects emission requests for the current frame and keeps a running total of particles asked
 * for. Adding and reading both pass through dropOldRequests first, so the list never mixes two
 * frames.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/core/Device.h"
#include "engine/core/Transform.h"

namespace engine {

void ParticleEmitter::dropOldRequests() const {
  std::uint64_t frame = device().time().frameCount;
  if (frame != requestFrame_) {
    requests_.clear();
    requestFrame_ = frame;
  }
}

void ParticleEmitter::Emit(int count) { EmitAt(transform().position(), count); }

Vector3 ParticleEmitter::up() {
  // Shared emitters rarely turn, and smoke asks for a puff per ball per physics step.
  const Transform& t = transform();
  // upVersion_ starts at the largest 64-bit value, which no transform is expected to hold, so the
  // first call reads the real direction.
  if (t.version() != upVersion_) {
    up_ = t.up();
    upVersion_ = t.version();
  }
  return up_;
}

void ParticleEmitter::EmitAt(Vector3 point, int count) {
  if (count <= 0) return;
  dropOldRequests();
  requests_.push_back({point, up(), count});
  totalEmitted_ += static_cast<std::uint64_t>(count);
}

void ParticleEmitter::EmitAt(std::span<const Vector3> points, int count) {
  if (count <= 0 || points.empty()) return;
  dropOldRequests();
  const Vector3 direction = up();
  for (const Vector3& point : points) requests_.push_back({point, direction, count});
  // Counted per point: 3 particles at 4 points add 12.
  totalEmitted_ += static_cast<std::uint64_t>(count) * points.size();
}

const std::vector<EmissionRequest>& ParticleEmitter::requests() const {
  dropOldRequests();
  return requests_;
}

}  // namespace engine
