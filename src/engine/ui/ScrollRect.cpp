/*
 * Moves a content rectangle to match two normalised positions. The setters clamp a position, let
 * apply turn it into an offset using hiddenSize, and then report a change. OnDrag converts the
 * pointer's movement into a position step and goes through the same setters.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollRect::Awake() { RectTransform::Of(gameObject()); }

RectTransform* ScrollRect::view() const {
  if (RectTransform* v = viewport.get()) return v;
  return gameObject().GetComponent<RectTransform>();
}

// Content 500 high in a view 300 high gives 200; content that fits gives 0, never a negative
// length.
Vector2 ScrollRect::hiddenSize() const {
  RectTransform* c = content.get();
  RectTransform* v = view();
  if (!c || !v) return Vector2::zero();
  Vector2 cs = c->rect().size(), vs = v->rect().size();
  return {std::max(cs.x - vs.x, 0.0f), std::max(cs.y - vs.y, 0.0f)};
}

void ScrollRect::apply() {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 hidden = hiddenSize();
  // Starting from the present position leaves an axis that is switched off where it is.
  Vector2 at = c->anchoredPosition();
  // Hanging from the top left: position 1 shows the top (y 0), 0 the bottom (y = hidden);
  // horizontally 0 shows the left end (x 0), 1 the right end (x = -hidden).
  if (vertical) at.y = hidden.y * (1.0f - vertical_);
  if (horizontal) at.x = -hidden.x * horizontal_;
  c->setAnchoredPosition(at);
}

void ScrollRect::setVerticalNormalizedPosition(float p) {
  // clamp would let NaN through, and NaN would then count as a change on each call.
  float v = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
  bool changed = v != vertical_;
  vertical_ = v;
  // Runs even when the position is the same, so content that has grown since is placed anew.
  apply();
  if (changed) onValueChanged.Invoke({horizontal_, vertical_});
}

void ScrollRect::setHorizontalNormalizedPosition(float p) {
  float h = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
  bool changed = h != horizontal_;
  horizontal_ = h;
  apply();
  if (changed) onValueChanged.Invoke({horizontal_, vertical_});
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  RectTransform* v = view();
  Canvas* canvas = v ? v->rootCanvas() : nullptr;
  // With a scale factor of 2, a delta of 20 is 10 canvas units; with 200 hidden, that moves the
  // position by 0.05. The tests for hidden > 0 below prevent a division by zero.
  float toCanvas = canvas ? 1.0f / canvas->scaleFactor() : 1.0f;
  Vector2 hidden = hiddenSize();
  // Dragging up lifts the content, which shows what lies further down.
  if (vertical && hidden.y > 0) setVerticalNormalizedPosition(vertical_ - e.delta.y * toCanvas / hidden.y);
  if (horizontal && hidden.x > 0) setHorizontalNormalizedPosition(horizontal_ - e.delta.x * toCanvas / hidden.x);
}

}  // namespace engine
