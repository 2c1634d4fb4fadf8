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

void ParticleEmitter::EmitAt(Vector3 point, int count) {
  if (count <= 0) return;
  dropOldRequests();
  // Shared emitters rarely turn, and smoke asks for a puff per ball per physics step.
  const Transform& t = transform();
  if (t.version() != upVersion_) {
    up_ = t.up();
    upVersion_ = t.version();
  }
  requests_.push_back({point, up_, count});
  totalEmitted_ += static_cast<std::uint64_t>(count);
}

const std::vector<EmissionRequest>& ParticleEmitter::requests() const {
  dropOldRequests();
  return requests_;
}

}  // namespace engine
