/*
 * Builds a plate on the battle canvas and keeps it over a point in the world. Awake creates it
 * switched off, and LateUpdate then decides each frame whether it shows, how faded it is and where
 * it lies. The plate is a separate object under the canvas, so disabling or destroying this
 * component has to hide or destroy it explicitly. If the template can't be built, guiGraph stays
 * empty and the later methods do nothing.
 */
#include "game/battle/ship/GuiFollow.h"

#include "engine/core/Device.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "game/battle/ship/BattleScripts.h"
#include "game/battle/ship/UI_Battle.h"

namespace game {
namespace {

using engine::GameObject;
using engine::RectTransform;

// The battle screen's root canvas: the one above the info panel.
engine::Transform* plateCanvas(engine::Scene& scene) {
  GameObject* scripts = findScripts(scene);
  UI_Battle* ui = scripts ? scripts->GetComponent<UI_Battle>() : nullptr;
  if (!ui) return nullptr;
  // The info panel's root canvas is preferred; maincanvas serves when the panel is not set or has
  // no root canvas.
  if (ui->GameInfo)
    if (engine::Canvas* c = RectTransform::Of(*ui->GameInfo).rootCanvas()) return &c->transform();
  return ui->maincanvas ? &ui->maincanvas->transform() : nullptr;
}

}  // namespace

// Gives 1 at 250 units, 0.5 at 375 and 0 at 500, the distance at which LateUpdate hides the plate.
float GuiFollow::FadeAt(float distance) { return engine::Mathf::Clamp01(2.0f - distance / kFadeDistance); }

void GuiFollow::Awake() {
  if (engine::Camera* cam = engine::Camera::main(device())) MainCamera = &cam->transform();
  engine::Transform* canvas = plateCanvas(scene());
  GameObject* p = device().templates().Build(UI_HealthBar);
  if (!p) {
    device().log().warn("{}: no plate template {}", gameObject().name(), UI_HealthBar);
    return;
  }
  // Under the canvas with the template's own layout.
  if (canvas) p->transform().SetParent(canvas, false);
  guiGraph = RectTransform::Of(*p);
  uiShipGroup = p->GetComponent<engine::CanvasGroup>();
  if (engine::Transform* bar = p->transform().Find("HealthBar")) HealthBar = bar->gameObject().GetComponent<engine::Image>();
  if (engine::Transform* name = p->transform().Find("ShipName")) PlayerNameTxt = name->gameObject().GetComponent<engine::Text>();
  // Off before it is woken, so it doesn't show until LateUpdate has a position for it.
  p->SetActive(false);
  scene().Wake(*p);
  measureScreen();
}

void GuiFollow::measureScreen() {
  const engine::ScreenState& screen = engine::Screen::of(device());
  offset = {static_cast<float>(screen.width), static_cast<float>(screen.height)};
  engine::Canvas* root = guiGraph ? guiGraph->rootCanvas() : nullptr;
  // Without a root canvas the screen size stands in, which makes the scale 1.
  engine::Vector2 size = root ? root->size() : offset;
  scale = {size.x / offset.x, size.y / offset.y};
}

void GuiFollow::Start() {
  // Behind everything else on the battle screen.
  if (GameObject* p = plate()) p->transform().SetAsFirstSibling();
}

void GuiFollow::LateUpdate() {
  GameObject* p = plate();
  if (!p || !ParentP) return;
  if (!MainCamera)
    if (engine::Camera* cam = engine::Camera::main(device())) MainCamera = &cam->transform();
  engine::Camera* cam = camera();
  if (!cam) return;
  const engine::Vector3 point = ParentP->position();
  screenPosition = cam->WorldToScreenPoint(point);
  distanceFromCam = engine::Vector3::Distance(point, MainCamera->position());
  // A point behind the camera still projects to screen coordinates, so its depth has to be checked
  // or the plate would show for a ship at the player's back.
  if (distanceFromCam >= kHideDistance || screenPosition.z <= 0.0f) {
    if (p->activeSelf()) p->SetActive(false);
    return;
  }
  if (!p->activeSelf()) p->SetActive(true);
  // The window may have changed size (a resize, full screen) since the last frame.
  measureScreen();
  if (uiShipGroup) uiShipGroup->alpha = FadeAt(distanceFromCam);
  // Moves the origin to the screen's centre, then converts pixels to canvas units: on a screen
  // 1600 wide with a canvas 800 wide, x 1200 becomes 0.5 * (1200 - 800) = 200.
  guiGraph->setAnchoredPosition(
      {scale.x * (screenPosition.x - offset.x / 2), scale.y * (screenPosition.y - offset.y / 2)});
}

engine::Camera* GuiFollow::camera() {
  engine::Transform* on = MainCamera.get();
  if (!on) return nullptr;
  if (on != cameraOn_ || !camera_) {
    camera_ = on->gameObject().GetComponent<engine::Camera>();
    cameraOn_ = on;
  }
  return camera_.get();
}

// LateUpdate stops with the component, and a plate left on would freeze at its last place.
void GuiFollow::OnDisable() {
  if (GameObject* p = plate()) p->SetActive(false);
}

void GuiFollow::OnDestroy() {
  if (GameObject* p = plate()) scene().Destroy(*p);
}

}  // namespace game
