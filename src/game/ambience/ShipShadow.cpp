#include "game/ambience/ShipShadow.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace game {
namespace {

engine::Renderer* planeRenderer(const engine::Ref<engine::Transform>& plane) {
  return plane ? plane->gameObject().GetComponent<engine::Renderer>() : nullptr;
}

}  // namespace

engine::Vector2 ShipShadow::OffsetFor(float yaw) const {
  const int g = 36 - static_cast<int>(yaw) / 10;
  const int h = g / columns;
  return {static_cast<float>(h) - static_cast<float>(g) / static_cast<float>(columns) + 0.83f,
          static_cast<float>(h) / static_cast<float>(rows)};
}

void ShipShadow::Start() {
  // One image of the sheet covers the plane.
  if (engine::Renderer* r = planeRenderer(ShadowPlane))
    r->material().mainTextureScale = {1.0f / static_cast<float>(columns), 1.0f / static_cast<float>(rows)};
  StartCoroutine(follow());
}

engine::Co ShipShadow::follow() {
  for (;;) {
    if (engine::Renderer* r = planeRenderer(ShadowPlane)) r->material().mainTextureOffset = OffsetFor(transform().eulerAngles().y);
    co_await engine::waitSeconds(kInterval);
  }
}

void ShipShadow::LateUpdate() {
  // The plane keeps one world heading however the ship turns; the heading itself is fixed.
  static const engine::Quaternion kPlaneHeading = engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
  if (engine::Transform* plane = ShadowPlane.get()) plane->setRotation(kPlaneHeading);
}

}  // namespace game
