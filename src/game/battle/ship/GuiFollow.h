#pragma once
// The floating health bar and name plate over another device's ship (enabled on the other
// devices only). The plate is made from the "UI_HealthBar" template under the battle
// screen's root canvas, behind everything else on it, and follows the ship's plate point on
// the screen: fully visible up to 250 units from the camera, fading out towards 500, hidden
// at 500 or more and whenever the point is behind the camera. The screen's size is taken
// afresh every frame, so the plates follow a resize or full screen. ShipController fills
// its bar and ShipGameStats its name.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

class GuiFollow final : public engine::Component {
 public:
  static constexpr float kHideDistance = 500.0f;
  static constexpr float kFadeDistance = 250.0f;  // fully visible up to here

  std::string UI_HealthBar = "UI_HealthBar";     // template of the plate
  engine::Ref<engine::Transform> ParentP;        // point above the ship the plate follows
  engine::Ref<engine::Image> HealthBar;          // the plate's "HealthBar"
  engine::Ref<engine::Text> PlayerNameTxt;       // the plate's "ShipName"
  engine::Ref<engine::Transform> MainCamera;
  engine::Ref<engine::RectTransform> guiGraph;   // the created plate's rectangle
  engine::Ref<engine::CanvasGroup> uiShipGroup;  // the plate's fade group
  engine::Vector3 screenPosition;
  engine::Vector2 offset;                        // screen size in pixels, measured every frame
  engine::Vector2 scale;                         // canvas size over screen size, likewise
  float distanceFromCam = 0.0f;

  // The plate's fade at a distance from the camera: clamp(2 - d / 250, 0, 1).
  static float FadeAt(float distance);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void measureScreen();
  engine::GameObject* plate() const { return guiGraph ? &guiGraph->gameObject() : nullptr; }
  // The camera on MainCamera's object, found again only when MainCamera changes or the
  // camera goes.
  engine::Camera* camera();

  engine::Ref<engine::Camera> camera_;
  const engine::Transform* cameraOn_ = nullptr;
};

}  // namespace game
