/*
 * Converts points between world, viewport and pixels, and keeps the device's sorted list of
 * enabled cameras. Towards the screen, a point is turned into view space, divided by its depth and
 * scaled; the way back multiplies by depth instead, and picking rays build on it. Screen size is
 * read afresh on each call, but the inverse rotation and the tangent are cached in mutable fields,
 * so even const projections may write to the camera.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

// Points on the camera plane itself would divide by zero; keep them just off it so the
// answer stays finite (and still reads as "not in front").
float safeDepth(float z) {
  constexpr float kTiny = 1e-6f;
  if (std::fabs(z) >= kTiny) return z;
  return z < 0 ? -kTiny : kTiny;
}

float aspectOf(const ScreenState& s) { return static_cast<float>(s.width) / static_cast<float>(s.height); }

}  // namespace

Camera* Camera::main() { return main(Device::current()); }

Camera* Camera::main(Device& device) {
  for (Camera* c : device.local<CameraRegistry>().cameras)
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

void Camera::OnEnable() {
  auto& list = device().local<CameraRegistry>().cameras;
  // Inserting by instance id puts a re-enabled camera back in its old place, so the camera main()
  // picks does not depend on enabling order.
  auto at = std::lower_bound(list.begin(), list.end(), this,
                             [](const Camera* a, const Camera* b) { return a->instanceId() < b->instanceId(); });
  list.insert(at, this);
}

void Camera::OnDisable() {
  auto& list = device().local<CameraRegistry>().cameras;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int Camera::pixelWidth() const { return Screen::of(device()).width; }
int Camera::pixelHeight() const { return Screen::of(device()).height; }

float Camera::aspect() const { return aspectOf(Screen::of(device())); }

float Camera::tanHalfFov() const {
  // The cached angle starts as NaN, which equals nothing, so the first call computes the tangent.
  if (fieldOfView != tanFov_) {
    tanHalf_ = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    tanFov_ = fieldOfView;
  }
  return tanHalf_;
}

Quaternion Camera::toView() const {
  const Transform& t = transform();
  if (t.version() != toViewVersion_) {
    toView_ = Quaternion::Inverse(t.rotation());
    toViewVersion_ = t.version();
  }
  return toView_;
}

Vector3 Camera::viewport(Vector3 world, const ScreenState& screen) const {
  Vector3 v = toView() * (world - transform().position());
  float tanHalf = tanHalfFov();
  float z = safeDepth(v.z);
  float ndcX = v.x / (z * tanHalf * aspectOf(screen));
  float ndcY = v.y / (z * tanHalf);
  // The true depth is returned, not the nudged one. With tanHalf 1 and aspect 2, view point (2, 1,
  // 2) gives ndc (0.5, 0.5) and so (0.75, 0.75, 2).
  return {(ndcX + 1.0f) * 0.5f, (ndcY + 1.0f) * 0.5f, v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const { return viewport(world, Screen::of(device())); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const ScreenState& screen = Screen::of(device());
  Vector3 vp = viewport(world, screen);
  return {vp.x * static_cast<float>(screen.width), vp.y * static_cast<float>(screen.height), vp.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  float tanHalf = tanHalfFov();
  float ndcX = screen.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f;
  float ndcY = screen.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f;
  Vector3 view{ndcX * tanHalf * aspect() * screen.z, ndcY * tanHalf * screen.z, screen.z};
  return transform().TransformDirection(view) + transform().position();
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  // The direction runs from the camera through the near point, so nearClipPlane must be above 0:
  // at 0 the two points coincide.
  return Ray(nearPoint, nearPoint - transform().position());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // Unit scale keeps a scaled camera object from stretching view space.
  return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

}  // namespace engine
