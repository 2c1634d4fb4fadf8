#pragma once
// One shared particle effect (a splash, an explosion, smoke): it is moved to a point and
// told to emit a number of particles there, instead of one effect object per event.
//
// The emitter keeps this frame's emission requests and its particle parameters as data; the
// renderer reads them after the frame, simulates and draws the particles. Headless nothing is
// simulated: requests of earlier frames are dropped when the next one comes, so an emitter
// that nobody draws holds one frame's worth at most and allocates nothing once warm.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {

// How a particle faces the camera: a square turned to the camera (smoke, fire, snow), one
// stretched along its flight (rain, spray), or one lying flat on the water (rings of a
// splash, bow waves).
enum class ParticleRenderMode { Billboard, Stretched, Horizontal };

struct ParticleParameters {
  float lifetime = 1.0f;           // seconds a particle lives
  float startSpeed = 5.0f;         // units per second along the emission direction
  float startSize = 1.0f;          // units
  float endSize = 1.0f;            // size at the end of its life
  Color startColor = Color::white();
  Color endColor = Color::white();  // colour at the end of its life (fade out with alpha 0)
  float gravity = 0.0f;            // units/s² pulling down (negative lifts: smoke)
  float spread = 25.0f;            // half angle in degrees of the cone around the direction
  int maxParticles = 1000;         // alive at once; more are not born
  ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
  // Particles are born at random inside a box of this size around the point (rain and snow
  // over the area around the camera); zero: at the point itself.
  Vector3 emissionBox = Vector3::zero();
};

struct EmissionRequest {
  Vector3 point;
  Vector3 direction;  // the cone's axis: the emitter's up at the time of the request
  int count = 0;
};

class ParticleEmitter final : public Component {
 public:
  ParticleParameters parameters;
  std::shared_ptr<Material> material;  // the particle look (a Particle shader)
  // Particles per second while the emitter is active and enabled (rain, snow); 0 for
  // emitters that only emit when told.
  float rateOverTime = 0.0f;

  // `count` particles at the emitter's position.
  void Emit(int count);
  // `count` particles at a world point, the emitter staying where it is.
  void EmitAt(Vector3 point, int count);
  // `count` particles at each of the points, in their order: the same requests as one EmitAt
  // per point (a pass over every ball in flight asks for a puff each).
  void EmitAt(std::span<const Vector3> points, int count);

  // The requests made during the device's current (or just finished) frame.
  const std::vector<EmissionRequest>& requests() const;
  // Particles asked for since the emitter was made.
  std::uint64_t totalEmitted() const { return totalEmitted_; }

 private:
  void dropOldRequests() const;
  // The emitter's up now (the cone's axis of a request).
  Vector3 up();

  mutable std::vector<EmissionRequest> requests_;
  mutable std::uint64_t requestFrame_ = 0;
  std::uint64_t totalEmitted_ = 0;
  // The emitter's up, read at its transform's version upVersion_.
  Vector3 up_;
  std::uint64_t upVersion_ = ~std::uint64_t{0};
};

}  // namespace engine
