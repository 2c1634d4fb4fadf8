#pragma once
// The rectangle of a UI element, a component beside the object's Transform.
//
// The element's rectangle hangs from its parent's: the anchors (anchorMin, anchorMax, 0..1
// of the parent's size) mark a point or an area of the parent; the element's pivot (0..1 of
// its own size) sits at `anchoredPosition` from the anchor point, and its size is the
// anchored area plus `sizeDelta` (just `sizeDelta` when both anchors are the same point).
// All of it is in canvas units. With the default centre anchors and pivot, the anchored
// position is measured from the parent's centre: how the game places its buttons.
//
// The Transform stays the element's true place (the local position is the pivot's place
// in the parent's units, so under a screen canvas the world position of an element is its
// screen position in pixels). When the parent's rectangle changes size, or the element's
// anchors or pivot change, the element moves so that its anchored position is kept, as it
// would on a phone that turns or a window that resizes. Under a new parent the element keeps
// its anchored position when SetParent kept the local values (a template's layout under the
// canvas it is put on), and its place on the screen when SetParent kept the world position.
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class GameObject;

class RectTransform final : public Component {
 public:
  // The object's RectTransform, added if it has none.
  static RectTransform& Of(GameObject& object);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  void setAnchorMin(Vector2 a);
  void setAnchorMax(Vector2 a);
  void setAnchors(Vector2 min, Vector2 max);
  Vector2 pivot() const { return pivot_; }
  void setPivot(Vector2 p);
  Vector2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(Vector2 s);
  Vector2 anchoredPosition() const;
  void setAnchoredPosition(Vector2 p);

  // The rectangle in the element's own units, around its pivot (x, y is the lower-left
  // corner relative to the pivot).
  Rect rect() const;
  // Corners in world space: lower-left, upper-left, upper-right, lower-right. Under a
  // screen canvas these are screen pixels.
  std::array<Vector3, 4> worldCorners() const;
  // The smallest screen rectangle in pixels around the element.
  Rect screenRect() const;
  // Where the pivot is on the screen, in pixels.
  Vector2 screenPosition() const;
  // Moves the element so that its pivot lands on the screen point.
  void SetScreenPosition(Vector2 screen);
  // The screen point in the element's own units (relative to the pivot); false when the
  // point cannot be mapped (a world canvas seen edge-on or without a camera).
  bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screen) const;

  // The outermost canvas above (or on) this element, or null.
  Canvas* rootCanvas() const;

 private:
  Rect parentRect() const;
  Vector2 referencePoint() const;
  // Brings the local position in line with a parent whose rectangle changed.
  void settle() const;
  void settleChildren() const;
  // Puts the pivot at `anchored` from the current anchor point.
  void place(Vector2 anchored);
  Vector2 toScreen(Vector3 world) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  // The anchor point the local position was last measured from, under which parent, and
  // the local position seen then (to tell how a re-parenting was done).
  mutable Vector2 reference_;
  mutable std::uint64_t referenceParent_ = 0;
  mutable Vector2 settledLocal_;
  mutable bool settled_ = false;
};

}  // namespace engine
