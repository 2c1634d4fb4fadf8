#pragma once
// The device's input: touches, keys, the mouse pointer and typed text, frame by frame.
//
// Everything that produces input (the window, bots, tests) feeds it through the same
// methods of InputState; what is fed takes effect at the start of the next frame, when the
// frame's phases are made:
//   - a touch put down is Began for one frame; it then is Stationary in a frame where it did
//     not move and Moved in one where it did (the moves of one frame add up);
//   - a touch lifted is Ended (or Canceled) for exactly one frame, then it is gone;
//   - every phase is seen for at least one frame: a finger that is put down and lifted
//     between two frames is Began in the first and Ended in the next; likewise for keys and
//     mouse buttons (down this frame, up the next).
// Game code reads the current device's input through the Input facade.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Device.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class InputState final : public DeviceService {
 public:
  static constexpr int kMouseButtons = 3;

  // --- feeding ---
  void TouchDown(int fingerId, Vector2 position);
  void TouchMove(int fingerId, Vector2 position);
  void TouchUp(int fingerId, Vector2 position);
  void TouchCancel(int fingerId);
  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  // Down, and up again one frame later.
  void KeyPress(KeyCode key);
  void MouseDown(int button, Vector2 position);
  void MouseMove(Vector2 position);
  void MouseUp(int button, Vector2 position);
  // Printable text typed on a keyboard, UTF-8 (Backspace and Return come as keys).
  void TypeText(std::string_view utf8);

  // --- this frame ---
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Touches in the order their fingers went down.
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
  const Touch* FindTouch(int fingerId) const;
  bool GetKey(KeyCode key) const { return keys_[index(key)].held; }
  bool GetKeyDown(KeyCode key) const { return keys_[index(key)].down; }
  bool GetKeyUp(KeyCode key) const { return keys_[index(key)].up; }
  bool GetMouseButton(int button) const { return validButton(button) && mouse_[button].held; }
  bool GetMouseButtonDown(int button) const { return validButton(button) && mouse_[button].down; }
  bool GetMouseButtonUp(int button) const { return validButton(button) && mouse_[button].up; }
  Vector2 mousePosition() const { return mousePosition_; }
  // Text typed since the last frame.
  const std::string& inputString() const { return text_; }

  // Makes the phases of `frame` from what was fed; a second call for the same frame does
  // nothing (the UI event pass may ask before this service's own turn).
  void beginFrame(std::uint64_t frame);
  void onFrameStart() override;

 private:
  enum class Kind : std::uint8_t { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, KeyUp, MouseDown, MouseMove, MouseUp, Text };
  struct Event {
    Kind kind;
    int id = 0;  // finger, key or button
    Vector2 position;
    std::string text;
  };
  struct Button {
    bool held = false;
    bool down = false;
    bool up = false;
    bool changed = false;  // went down or up this frame: the next change waits a frame
  };

  static std::size_t index(KeyCode key) { return static_cast<std::size_t>(key); }
  static bool validButton(int b) { return b >= 0 && b < kMouseButtons; }
  // False when the event has to wait for the next frame.
  bool apply(const Event& e);
  bool applyTouch(const Event& e);
  static bool applyButton(Button& b, bool press);
  Touch* findTouch(int fingerId);

  std::vector<Event> pending_;
  std::vector<Event> work_;
  std::vector<int> blockedFingers_;   // an event of theirs waits: so do their later ones
  std::vector<Touch> touches_;
  std::vector<bool> touchChanged_;    // parallel to touches_: got a phase this frame
  std::array<Button, static_cast<std::size_t>(KeyCode::Count)> keys_{};
  std::array<Button, kMouseButtons> mouse_{};
  Vector2 mousePosition_;
  std::string text_;
  std::uint64_t frame_ = 0;
};

// The current device's input.
namespace Input {
InputState& of(Device& device);
InputState& current();
int touchCount();
const Touch& GetTouch(int index);
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
Vector2 mousePosition();
const std::string& inputString();
}  // namespace Input

}  // namespace engine
