#pragma once
// Draws the simulated particles as camera-facing (or stretched, or flat) quads, every
// emitter's particles in one instanced draw, blended ones from the farthest emitter in and
// the ones that add light in any order.
#include <memory>
#include <vector>

#include "client/FrameView.h"
#include "client/Gl.h"
#include "client/RenderStats.h"
#include "client/ShaderProgram.h"
#include "engine/core/Result.h"

namespace engine {
class Device;
}

namespace client {

class ParticleSimulation;
class TextureLibrary;

class ParticleDrawer {
 public:
  static engine::Result<std::unique_ptr<ParticleDrawer>> create();

  void draw(engine::Device& device, const FrameView& view, const ParticleSimulation& simulation, TextureLibrary& textures,
            RenderStats& stats);

 private:
  struct Instance {
    float center[3];
    float size;
    float color[4];
    float axis[3];
    float spin;
  };
  struct Span {
    std::size_t first, count;
    GLuint texture;
    int mode;
    bool additive;
    engine::Color tint;
    float distance;
  };

  ParticleDrawer() = default;

  ShaderProgram program_;
  LightUniforms light_;
  GLint viewProjection_ = -1, cameraRight_ = -1, cameraUp_ = -1, mode_ = -1, tint_ = -1, additive_ = -1, texture_ = -1;
  GlObject vertexArray_, corners_, instances_;
  std::size_t capacity_ = 0;  // instances the buffer holds
  std::vector<Instance> scratch_;
  std::vector<Span> spans_;
};

}  // namespace client
