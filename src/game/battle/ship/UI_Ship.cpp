#include "game/battle/ship/UI_Ship.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace game {

float UI_Ship::FadeAt(float distance) { return engine::Mathf::Clamp01(2.0f - distance / kFadeDistance); }

void UI_Ship::Start() {
  engine::Camera* cam = engine::Camera::main(device());
  if (cam) mainCamTrans = &cam->transform();
  if (!UiShip) return;
  if (auto* canvas = UiShip->gameObject().GetComponent<engine::Canvas>()) canvas->worldCamera = cam;
  UiShip->gameObject().SetActive(true);
}

void UI_Ship::LateUpdate() {
  if (!UiShip || !mainCamTrans) return;
  const engine::Vector3 at = UiShip->position();
  const engine::Vector3 away = at - mainCamTrans->position();
  // A canvas shows its face against its forward axis: pointed the way the camera looks, the
  // plate faces the camera and reads left to right, as a screen would.
  if (away.sqrMagnitude() > 0.0f) UiShip->setRotation(engine::Quaternion::LookRotation(away));
  if (uiShipGroup) uiShipGroup->alpha = FadeAt(away.magnitude());
}

}  // namespace game
