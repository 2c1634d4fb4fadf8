#pragma once
// The look of the device's current world: sky, ambient light, the sun and fog. Each map
// sets its own when it is built.
#include <memory>

#include "engine/math/Math.h"
#include "engine/render/Material.h"

namespace engine {

class Device;

enum class FogMode { Linear, Exponential };

struct RenderSettings {
  std::shared_ptr<Material> skybox;  // drawn by cameras that clear to the sky
  Color ambientLight{0.21f, 0.23f, 0.26f, 1.0f};
  Vector3 sunDirection{0.3f, -0.8f, 0.5f};  // the way the sunlight travels
  Color sunColor{1.0f, 0.96f, 0.88f, 1.0f};
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  float fogDensity = 0.01f;        // Exponential
  float fogStartDistance = 0.0f;   // Linear
  float fogEndDistance = 300.0f;   // Linear

  static RenderSettings& current();
  static RenderSettings& of(Device& device);
};

}  // namespace engine
