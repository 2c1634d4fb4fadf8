/*
 * Feeds each mouse action as a mouse event and, when pressed_ allows, as a touch too, so a
 * repeated press or stray release leaves the touch alone.
 */
#include "engine/input/MouseFinger.h"

namespace engine {

void MouseFinger::Press(Vector2 position) {
  input_.MouseDown(0, position);
  if (pressed_) return;
  pressed_ = true;
  input_.TouchDown(kFingerId, position);
}

void MouseFinger::Move(Vector2 position) {
  input_.MouseMove(position);
  if (pressed_) input_.TouchMove(kFingerId, position);
}

void MouseFinger::Release(Vector2 position) {
  input_.MouseUp(0, position);
  if (!pressed_) return;
  pressed_ = false;
  input_.TouchUp(kFingerId, position);
}

}  // namespace engine
