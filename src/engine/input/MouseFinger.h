#pragma once
// The mouse as one finger, for a window without a touch screen: a press puts finger 0 down,
// moving while pressed moves it, the release lifts it. The mouse itself is fed too, so the
// pointer position and buttons read as usual.
#include "engine/input/Input.h"

namespace engine {

class MouseFinger {
 public:
  static constexpr int kFingerId = 0;

  explicit MouseFinger(InputState& input) : input_(input) {}

  void Press(Vector2 position);
  void Move(Vector2 position);
  void Release(Vector2 position);
  bool pressed() const { return pressed_; }

 private:
  InputState& input_;
  bool pressed_ = false;
};

}  // namespace engine
