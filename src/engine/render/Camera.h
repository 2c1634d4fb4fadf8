#pragma once
// A perspective camera. It looks along its transform's forward (+Z), up is its up (+Y).
//
// Screen points are in pixels with the origin at the bottom-left of the screen. The
// projection is plain math on the device's screen size, so it works headless:
//   WorldToScreenPoint(p).z is the depth of p along the camera's forward in world units;
//     a point behind the camera has z <= 0 (its x and y are then meaningless).
//   ScreenPointToRay(s) starts on the near plane under s and points away from the camera.
//
// Camera::main() is the first enabled camera (in creation order) on an active object
// tagged "MainCamera" in the current device's scene, or null.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Ray.h"

namespace engine {

struct ScreenState;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  float depth = 0.0f;                   // cameras draw in increasing depth
  std::uint32_t cullingMask = ~0u;      // layers this camera draws

  static Camera* main();
  static Camera* main(Device& device);

  // Screen width over height, from the device's screen.
  float aspect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  Vector3 WorldToScreenPoint(Vector3 world) const;
  // x and y in 0..1 across the screen, z the depth as above.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  // The z of `screen` is ignored: the ray starts on the near plane.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3{screen.x, screen.y, 0}); }
  // The world point at depth `screen.z` under the screen point.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

  // For the renderer: world to view space (view space keeps the left-handed axes, the camera
  // looking along +Z), and view space to GL clip space.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // tan(fieldOfView / 2), kept for the field of view it was taken for: the plates project
  // a point each every frame.
  float tanHalfFov() const;
  mutable float tanFov_ = std::numeric_limits<float>::quiet_NaN();
  mutable float tanHalf_ = 0.0f;
  // The inverse of the camera's world rotation, kept for the transform version it was taken
  // at: every name plate projects through the same camera each frame.
  Quaternion toView() const;
  mutable Quaternion toView_;
  mutable std::uint64_t toViewVersion_ = ~std::uint64_t{0};
  Vector3 viewport(Vector3 world, const ScreenState& screen) const;
};

// The enabled cameras of a device on active objects, in creation order.
struct CameraRegistry {
  std::vector<Camera*> cameras;
};

}  // namespace engine
