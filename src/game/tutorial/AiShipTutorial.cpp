/*
 * Puts a "TARGET" plate over a ship on the screen. Attach builds the plate and gives the follower
 * its references, Start works out the ratio of canvas units to screen pixels, and LateUpdate uses
 * both to place and fade the plate, or destroys it once the ship is gone.
 */
#include "game/tutorial/AiShipTutorial.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

// Worked through: 250 units give 2 - 1 = 1, 375 give 0.5, and 500 give 0.
float AiShipTutorial::OpacityAt(float distance) { return std::clamp(2.0f - distance / kFullUpTo, 0.0f, 1.0f); }

AiShipTutorial& AiShipTutorial::Attach(engine::GameObject& canvas, engine::GameObject& ship) {
  engine::GameObject& plate = canvas.CreateChild("AiShipTutorial" + ship.name());
  auto& rect = engine::RectTransform::Of(plate);
  rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.setSizeDelta({220, 44});
  auto& label = plate.AddComponent<engine::Text>();
  label.fontSize = 24;
  label.alignment = engine::TextAnchor::MiddleCenter;
  label.setColor({0.85f, 0.1f, 0.08f, 1.0f});
  label.setText("TARGET");
  auto& group = plate.AddComponent<engine::CanvasGroup>();
  auto& follower = plate.AddComponent<AiShipTutorial>();
  follower.ParentP = ship.transform();
  follower.guiGraph = plate;
  follower.uiShipGroup = group;
  return follower;
}

void AiShipTutorial::Start() {
  const engine::Vector2 screen = engine::Screen::size();
  offset = screen;
  if (auto* canvas = gameObject().transform().parent()) {
    if (auto* rect = canvas->gameObject().GetComponent<engine::RectTransform>()) {
      const engine::Vector2 size = rect->rect().size();
      if (screen.x > 0 && screen.y > 0) scale = {size.x / screen.x, size.y / screen.y};
    }
  }
}

void AiShipTutorial::LateUpdate() {
  if (!ParentP) {
    scene().Destroy(gameObject());
    return;
  }
  engine::Camera* camera = engine::Camera::main();
  if (!camera || !guiGraph) return;
  const engine::Vector3 screen = camera->WorldToScreenPoint(ParentP->position() + engine::Vector3(0, 12, 0));
  const float d = engine::Vector3::Distance(camera->transform().position(), ParentP->position());
  const bool shown = d < kGoneAt && screen.z > 0;
  if (uiShipGroup) uiShipGroup->alpha = shown ? OpacityAt(d) : 0.0f;
  if (!shown) return;
  // The anchors are at the canvas centre, so half the screen is taken off before scaling. On a
  // screen 1920 wide with a canvas 960 wide, x = 1440 becomes (1440 - 960) * 0.5 = 240.
  engine::RectTransform::Of(*guiGraph).setAnchoredPosition(
      {(screen.x - offset.x / 2) * scale.x, (screen.y - offset.y / 2) * scale.y});
}

}  // namespace game
