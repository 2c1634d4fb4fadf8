#pragma once
// Turns the window's SDL events into the device's input, which game code reads as touches:
// the mouse is one finger (press, move while pressed, release), real touch screens give a
// finger each (ids from 1, the mouse being finger 0), Escape is the phone's back key, typed
// text goes to the focused input field, and a resize sets the device's screen to the new
// drawable size. Alt+Enter and F11 ask for the fullscreen toggle; closing the window asks
// to quit. Positions become pixels from the bottom-left of the drawable, as the engine has
// them.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/input/MouseFinger.h"

namespace engine {
class Device;
class InputState;
}  // namespace engine

namespace client {

struct WindowSizes {
  int windowWidth = 1, windowHeight = 1;      // screen points, as mouse events come
  int drawableWidth = 1, drawableHeight = 1;  // pixels
};

struct InputRequests {
  bool quit = false;
  bool toggleFullscreen = false;
};

class InputMapper {
 public:
  explicit InputMapper(engine::Device& device);

  void handle(const SDL_Event& event, const WindowSizes& sizes, InputRequests& requests);
  // Sets the device's screen to the drawable size (at start, and on every resize).
  void resize(const WindowSizes& sizes);
  // True while an input field has the focus: the window then takes text input.
  bool wantsText() const;

 private:
  engine::Vector2 fromPoints(int x, int y, const WindowSizes& sizes) const;
  engine::Vector2 fromTouch(float x, float y, const WindowSizes& sizes) const;
  int fingerFor(SDL_TouchID touch, SDL_FingerID finger, bool add);
  void liftEverything();

  struct Finger {
    SDL_TouchID touch;
    SDL_FingerID finger;
    int id;
  };

  engine::Device& device_;
  engine::InputState& input_;
  engine::MouseFinger mouse_;
  engine::Vector2 lastMouse_;
  std::vector<Finger> fingers_;
};

}  // namespace client
