/*
 * Queues input as it arrives and turns it into per-frame state once a frame. The feeding methods
 * touch nothing but pending_; beginFrame ages the touches and clears last frame's edges, then runs
 * the queue through apply, which passes buttons to applyButton and touches to applyTouch. These
 * answer false when an event would hide a change already made this frame, and beginFrame then
 * queues it again. What the getters report therefore holds steady from one beginFrame to the next.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

void InputState::TouchDown(int fingerId, Vector2 position) { pending_.push_back({Kind::TouchDown, fingerId, position, {}}); }
void InputState::TouchMove(int fingerId, Vector2 position) { pending_.push_back({Kind::TouchMove, fingerId, position, {}}); }
void InputState::TouchUp(int fingerId, Vector2 position) { pending_.push_back({Kind::TouchUp, fingerId, position, {}}); }
void InputState::TouchCancel(int fingerId) { pending_.push_back({Kind::TouchCancel, fingerId, {}, {}}); }
void InputState::KeyDown(KeyCode key) { pending_.push_back({Kind::KeyDown, static_cast<int>(key), {}, {}}); }
void InputState::KeyUp(KeyCode key) { pending_.push_back({Kind::KeyUp, static_cast<int>(key), {}, {}}); }

// If the key is already held, the down counts as a repeat and the up takes effect in the same
// frame.
void InputState::KeyPress(KeyCode key) {
  KeyDown(key);
  KeyUp(key);
}

void InputState::MouseDown(int button, Vector2 position) {
  // Checked here because apply uses the button as an index into mouse_ without another test.
  if (validButton(button)) pending_.push_back({Kind::MouseDown, button, position, {}});
}
void InputState::MouseMove(Vector2 position) { pending_.push_back({Kind::MouseMove, 0, position, {}}); }
void InputState::MouseUp(int button, Vector2 position) {
  if (validButton(button)) pending_.push_back({Kind::MouseUp, button, position, {}});
}

void InputState::TypeText(std::string_view utf8) {
  // The text is copied, since the caller's view need not live until the next frame.
  if (!utf8.empty()) pending_.push_back({Kind::Text, 0, {}, std::string(utf8)});
}

const Touch* InputState::FindTouch(int fingerId) const {
  for (const Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

Touch* InputState::findTouch(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId) return &t;
  return nullptr;
}

void InputState::onFrameStart() { beginFrame(Device::current().time().frameCount); }

void InputState::beginFrame(std::uint64_t frame) {
  if (frame == frame_) return;
  frame_ = frame;

  // Last frame's lifted fingers are gone; the others stand still until moved.
  std::size_t kept = 0;
  // Compacts in place: kept never passes the element being read, and the survivors keep their
  // order.
  for (const Touch& t : touches_)
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
      touches_[kept] = t;
      touches_[kept].phase = TouchPhase::Stationary;
      touches_[kept].deltaPosition = Vector2::zero();
      ++kept;
    }
  touches_.resize(kept);
  touchChanged_.assign(kept, false);
  // The edges last one frame; held carries over until an opposite event.
  for (Button& b : keys_) b.down = b.up = b.changed = false;
  for (Button& b : mouse_) b.down = b.up = b.changed = false;
  text_.clear();
  // Must be emptied before the queue runs, or fingers that waited last frame would wait forever.
  blockedFingers_.clear();

  // What waits for a later frame goes back to the queue in its order, ahead of new input.
  work_.swap(pending_);
  pending_.clear();
  // apply takes the event by const reference, so one that has to wait is still whole when it is
  // moved back.
  for (Event& e : work_)
    if (!apply(e)) pending_.push_back(std::move(e));
  work_.clear();
}

bool InputState::applyButton(Button& b, bool press) {
  // Tested before the repeat check. With down, up, down fed between two frames, the second down
  // would otherwise look like a repeat and be lost; this way the three take effect in three
  // successive frames.
  if (b.changed) return false;
  if (press == b.held) return true;  // a repeat, or an up without a down: nothing to do
  b.held = press;
  (press ? b.down : b.up) = true;
  b.changed = true;
  return true;
}

bool InputState::apply(const Event& e) {
  switch (e.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp:
      return applyButton(keys_[static_cast<std::size_t>(e.id)], e.kind == Kind::KeyDown);
    case Kind::MouseDown:
    case Kind::MouseUp:
      // Tested before the pointer moves, so a click that waits does not shift mousePosition_
      // early.
      if (mouse_[static_cast<std::size_t>(e.id)].changed) return false;
      mousePosition_ = e.position;
      return applyButton(mouse_[static_cast<std::size_t>(e.id)], e.kind == Kind::MouseDown);
    case Kind::MouseMove:
      mousePosition_ = e.position;
      return true;
    case Kind::Text:
      text_ += e.text;
      return true;
    default:
      return applyTouch(e);
  }
}

bool InputState::applyTouch(const Event& e) {
  // Keeps a finger's events in order: once one waits, its later ones wait too, while other fingers
  // go on.
  if (std::find(blockedFingers_.begin(), blockedFingers_.end(), e.id) != blockedFingers_.end()) return false;
  auto wait = [&] {
    blockedFingers_.push_back(e.id);
    return false;
  };
  Touch* t = findTouch(e.id);
  std::size_t slot = t ? static_cast<std::size_t>(t - touches_.data()) : 0;

  switch (e.kind) {
    case Kind::TouchDown:
      if (!t) {
        touches_.push_back({e.id, TouchPhase::Began, e.position, Vector2::zero()});
        touchChanged_.push_back(true);
        return true;
      }
      if (touchChanged_[slot]) return wait();
      // Down again without an up in between: take it as a move there.
      [[fallthrough]];
    case Kind::TouchMove:
      if (!t) return true;  // a move of a finger that is not down
      // A finger put down at x = 0 and moved to 5 and then 8 before the frame is Began at 0; next
      // frame both moves apply and deltaPosition is 5 + 3 = 8.
      if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return wait();
      if (e.position == t->position) return true;
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      t->phase = TouchPhase::Moved;
      touchChanged_[slot] = true;
      return true;
    case Kind::TouchUp:
    case Kind::TouchCancel:
      if (!t) return true;
      if (touchChanged_[slot]) return wait();
      if (e.kind == Kind::TouchUp) {
        // Plain assignment is enough: an unchanged touch still has the zero delta set by
        // beginFrame.
        t->deltaPosition = e.position - t->position;
        t->position = e.position;
        t->phase = TouchPhase::Ended;
      } else {
        t->phase = TouchPhase::Canceled;
      }
      touchChanged_[slot] = true;
      return true;
    default:
      return true;
  }
}

namespace Input {
InputState& of(Device& device) { return device.local<InputState>(); }
InputState& current() { return of(Device::current()); }
int touchCount() { return current().touchCount(); }
const Touch& GetTouch(int index) { return current().GetTouch(index); }
bool GetKey(KeyCode key) { return current().GetKey(key); }
bool GetKeyDown(KeyCode key) { return current().GetKeyDown(key); }
bool GetKeyUp(KeyCode key) { return current().GetKeyUp(key); }
bool GetMouseButton(int button) { return current().GetMouseButton(button); }
bool GetMouseButtonDown(int button) { return current().GetMouseButtonDown(button); }
bool GetMouseButtonUp(int button) { return current().GetMouseButtonUp(button); }
Vector2 mousePosition() { return current().mousePosition(); }
// The reference is to the live string, which the next beginFrame clears; copy it to keep the text
// longer.
const std::string& inputString() { return current().inputString(); }
}  // namespace Input

}  // namespace engine
