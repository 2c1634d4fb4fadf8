/*
 * Reads the device's input once a frame and moves the marker, the first touch taking precedence
 * over the mouse.
 */
#include "game/ambience/ChangeCursor.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"

namespace game {

void ChangeCursor::Update() {
  if (!Finger) return;
  const engine::InputState& input = engine::Input::of(device());
  const bool touching = input.touchCount() > 0;
  const bool pressed = touching || input.GetMouseButton(0);
  Finger->SetScreenPosition(touching ? input.GetTouch(0).position : input.mousePosition());
  // Only the image is switched, so the marker keeps following while hidden.
  if (auto* image = Finger->gameObject().GetComponent<engine::Image>()) image->setEnabled(pressed);
}

}  // namespace game
