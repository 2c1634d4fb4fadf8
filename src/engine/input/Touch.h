#pragma once
// One finger on the screen during one frame.
#include "engine/math/Vector2.h"

namespace engine {

// Began: put down this frame. Moved: moved since the last frame. Stationary: down, not moved.
// Ended: lifted this frame (the touch is gone the next frame). Canceled: taken away by the
// system this frame (also gone the next frame).
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;       // pixels, origin at the bottom-left of the screen
  Vector2 deltaPosition;  // moved since the last frame, pixels
};

}  // namespace engine
