/*
 * Turns SDL events into the engine's input: keys, typed text, mouse buttons and fingers, with
 * positions in drawable pixels and y up. The left button and motion go through mouse_, while other
 * buttons and touches go straight to input_. Window-level wishes such as quitting come back in
 * requests for the caller to carry out. fingers_ and lastMouse_ carry over between events, so that
 * a lost focus can end what is still held.
 */
#include "client/InputMapper.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

namespace client {
namespace {

// Leaves `out` unset when it returns false, so callers must test the result first; keys not listed
// here are dropped.
bool keyCode(SDL_Keycode key, engine::KeyCode& out) {
  using K = engine::KeyCode;
  switch (key) {
    case SDLK_ESCAPE: case SDLK_AC_BACK: out = K::Escape; return true;
    case SDLK_RETURN: out = K::Return; return true;
    case SDLK_KP_ENTER: out = K::KeypadEnter; return true;
    case SDLK_BACKSPACE: out = K::Backspace; return true;
    case SDLK_DELETE: out = K::Delete; return true;
    case SDLK_TAB: out = K::Tab; return true;
    case SDLK_SPACE: out = K::Space; return true;
    case SDLK_LEFT: out = K::LeftArrow; return true;
    case SDLK_RIGHT: out = K::RightArrow; return true;
    case SDLK_UP: out = K::UpArrow; return true;
    case SDLK_DOWN: out = K::DownArrow; return true;
    case SDLK_HOME: out = K::Home; return true;
    case SDLK_END: out = K::End; return true;
    default: return false;
  }
}

// SDL's buttons as the engine numbers them: 0 left, 1 right, 2 middle.
int mouseButton(Uint8 button) {
  // Other buttons, such as the side ones, give -1 and are ignored.
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

InputMapper::InputMapper(engine::Device& device)
    : device_(device), input_(engine::Input::of(device)), mouse_(input_) {}

// SDL's window points have y down and may be coarser than pixels. In an 800x600 window with a
// 1600x1200 drawable, (100, 50) becomes (200, 1200 - 100) = (200, 1100). The max keeps a
// zero-sized window from dividing by zero.
engine::Vector2 InputMapper::fromPoints(int x, int y, const WindowSizes& s) const {
  float sx = static_cast<float>(s.drawableWidth) / static_cast<float>(std::max(s.windowWidth, 1));
  float sy = static_cast<float>(s.drawableHeight) / static_cast<float>(std::max(s.windowHeight, 1));
  return {static_cast<float>(x) * sx, static_cast<float>(s.drawableHeight) - static_cast<float>(y) * sy};
}

// SDL gives touches as fractions of the window, y down: (0.25, 0.1) on 1600x1200 becomes (400,
// 1080).
engine::Vector2 InputMapper::fromTouch(float x, float y, const WindowSizes& s) const {
  return {x * static_cast<float>(s.drawableWidth), (1.0f - y) * static_cast<float>(s.drawableHeight)};
}

// A finger is known by its touch device and finger id together. Ids start at 1 and are reused:
// with 1 and 3 down, the next finger gets 2. Without `add`, an unknown finger gives -1.
int InputMapper::fingerFor(SDL_TouchID touch, SDL_FingerID finger, bool add) {
  for (const Finger& f : fingers_)
    if (f.touch == touch && f.finger == finger) return f.id;
  if (!add) return -1;
  // The lowest free id, as phones number their fingers.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) ++id;
  fingers_.push_back({touch, finger, id});
  return id;
}

void InputMapper::liftEverything() {
  // A focus event carries no position, so the button is released where the mouse was last seen.
  if (mouse_.pressed()) mouse_.Release(lastMouse_);
  for (const Finger& f : fingers_) input_.TouchCancel(f.id);
  // Motion or lift events that still arrive for these fingers find no entry and are ignored.
  fingers_.clear();
}

void InputMapper::resize(const WindowSizes& sizes) {
  // SetResolution is static and takes no device; the scope makes device_ the one it applies to.
  engine::Device::Scope scope(device_);
  engine::Screen::SetResolution(sizes.drawableWidth, sizes.drawableHeight);
}

bool InputMapper::wantsText() const {
  auto* events = device_.findLocal<engine::EventSystem>();
  // Without an event system there is nothing to focus, so no text is wanted.
  return events && events->focused() != nullptr;
}

void InputMapper::handle(const SDL_Event& e, const WindowSizes& sizes, InputRequests& requests) {
  switch (e.type) {
    case SDL_QUIT:
      requests.quit = true;
      return;
    case SDL_WINDOWEVENT:
      // Client::frame reads the sizes again before passing on a window event, so these are already
      // the new ones.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize(sizes);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) liftEverything();  // the release would never come
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keycode key = e.key.keysym.sym;
      const bool down = e.type == SDL_KEYDOWN;
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      // Returns for press and release alike, so the game does not see the shortcut's keys. Repeats
      // are skipped, or holding the keys would keep asking for a toggle.
      if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt)) {
        if (down && !e.key.repeat) requests.toggleFullscreen = true;
        return;
      }
      engine::KeyCode code;
      if (!keyCode(key, code)) return;
      // Repeats are not filtered here: a held key calls KeyDown again each time SDL repeats it.
      if (down)
        input_.KeyDown(code);
      else
        input_.KeyUp(code);
      return;
    }
    case SDL_TEXTINPUT:
      input_.TypeText(e.text.text);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;  // a touch already counted as a finger
      engine::Vector2 p = fromPoints(e.button.x, e.button.y, sizes);
      // Kept before the button is checked, so even an ignored button updates the last position.
      lastMouse_ = p;
      int button = mouseButton(e.button.button);
      if (button < 0) return;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // The left button must go through mouse_, as liftEverything asks it whether a press is still
      // open.
      if (button == 0) {
        if (down)
          mouse_.Press(p);
        else
          mouse_.Release(p);
      } else if (down) {
        input_.MouseDown(button, p);
      } else {
        input_.MouseUp(button, p);
      }
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      lastMouse_ = fromPoints(e.motion.x, e.motion.y, sizes);
      mouse_.Move(lastMouse_);
      return;
    case SDL_FINGERDOWN:
      input_.TouchDown(fingerFor(e.tfinger.touchId, e.tfinger.fingerId, true), fromTouch(e.tfinger.x, e.tfinger.y, sizes));
      return;
    case SDL_FINGERMOTION: {
      int id = fingerFor(e.tfinger.touchId, e.tfinger.fingerId, false);
      // Motion of a finger without an entry is dropped rather than starting a touch halfway.
      if (id > 0) input_.TouchMove(id, fromTouch(e.tfinger.x, e.tfinger.y, sizes));
      return;
    }
    case SDL_FINGERUP: {
      int id = fingerFor(e.tfinger.touchId, e.tfinger.fingerId, false);
      if (id <= 0) return;
      input_.TouchUp(id, fromTouch(e.tfinger.x, e.tfinger.y, sizes));
      // Erased after TouchUp, which still needs the id; from here on a new finger may take it.
      std::erase_if(fingers_, [id](const Finger& f) { return f.id == id; });
      return;
    }
    default:
      return;
  }
}

}  // namespace client
