#pragma once
// What a component does with the pointer. A component takes part by deriving from one of
// these beside Component; the event system sends each event to the first enabled component
// that handles it, on the object under the pointer or the nearest object above it.
#include "engine/math/Vector2.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;         // the finger id, or -1 for the mouse
  Vector2 position;          // pixels, origin at the bottom-left of the screen
  Vector2 delta;             // moved since the previous event of this pointer
  Vector2 pressPosition;     // where it went down
};

// Down and up go to the object the pointer went down on; a click follows the up when the
// pointer is still over that object and no drag took it away.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) {}
  virtual void OnPointerUp(const PointerEventData& e) {}
  virtual void OnPointerClick(const PointerEventData& e) {}
};

// A drag begins once the pointer has moved the event system's drag threshold away from
// where it went down (at once for a handler that does not use the threshold), then follows
// every move, and ends when the pointer is lifted.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) {}
  virtual void OnDrag(const PointerEventData& e) {}
  virtual void OnEndDrag(const PointerEventData& e) {}
  virtual bool usesDragThreshold() const { return true; }
};

}  // namespace engine
