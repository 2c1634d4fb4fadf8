#pragma once
// What every drawer of a frame shares: the camera's matrices and axes, the light of the
// world (sun, ambient, sky colours, fog) and the clock of the waves.
#include <cstdint>

#include "client/ShaderProgram.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
class Device;
}  // namespace engine

namespace client {

struct FrameView {
  bool hasCamera = false;
  engine::Matrix4x4 viewProjection;
  engine::Matrix4x4 skyInverse;  // inverse of the projection times the view's rotation only
  engine::Vector3 cameraPosition;
  engine::Vector3 cameraRight{1, 0, 0};
  engine::Vector3 cameraUp{0, 1, 0};
  std::uint32_t cullingMask = ~0u;
  int width = 1;
  int height = 1;
  float time = 0;

  engine::Vector3 towardsSun{0, 1, 0};
  engine::Color sunColor;
  engine::Color ambient;
  engine::Color skyZenith;
  engine::Color skyHorizon;
  engine::Color skyGround;
  bool hasSky = false;  // the world has a sky material to draw
  int fogMode = 0;      // 0 off, 1 linear, 2 exponential
  float fogStart = 0, fogEnd = 300, fogDensity = 0.01f;
  engine::Color fogColor;

  // Fills the view from the device's main camera and render settings, for a target of
  // width x height pixels.
  void setUp(engine::Device& device, const engine::Camera* camera, int width, int height);
};

// Where a program keeps the shared light uniforms; -1 for those it does not use.
struct LightUniforms {
  GLint sunDir = -1, sunColor = -1, ambient = -1, cameraPos = -1;
  GLint skyZenith = -1, skyHorizon = -1, skyGround = -1, fog = -1, fogColor = -1;

  explicit LightUniforms(const ShaderProgram& program);
  LightUniforms() = default;
  // Sets them on the program in use.
  void apply(const FrameView& view) const;
};

}  // namespace client
