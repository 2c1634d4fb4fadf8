/*
 * Turns pointer positions into a value and reports its changes. Pointer presses and drags become a
 * fraction of the rectangle, then a value in the range, and end in set, which constrains, compares
 * and notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

float Slider::constrain(float v) const {
  // NaN must go before the comparison in set, where it would differ from itself and notify each
  // time.
  if (std::isnan(v)) v = min_;
  // clamp needs ordered bounds, so a range given backwards is put in order here.
  v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  return wholeNumbers_ ? std::nearbyint(v) : v;
}

void Slider::set(float v, bool notify) {
  v = constrain(v);
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::SetValueWithoutNotify(float v) { set(v, false); }

// The present value passes through set again: 0.8 in a new range 0 to 0.5 becomes 0.5 and is
// reported.
void Slider::setRange(float min, float max) {
  min_ = min;
  max_ = max;
  set(value_, true);
}

void Slider::setWholeNumbers(bool on) {
  wholeNumbers_ = on;
  set(value_, true);
}

float Slider::normalizedValue() const { return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_); }

void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

// Pressing 50 units from the left of a 200 wide RightToLeft slider gives 0.25, flipped to 0.75; in
// a range 0 to 10 that is 7.5.
void Slider::setFromPointer(Vector2 screen) {
  Vector2 local;
  if (!rectTransform().ScreenPointToLocalPoint(screen, local)) return;
  Rect r = rectTransform().rect();
  bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  float along = horizontal ? (r.width > 0 ? (local.x - r.xMin()) / r.width : 0.0f)
                           : (r.height > 0 ? (local.y - r.yMin()) / r.height : 0.0f);
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) along = 1.0f - along;
  setNormalizedValue(along);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  // Remembered until the pointer lifts: losing interaction midway stops the drag from changing the
  // value, yet onRelease still runs.
  working_ = IsInteractable();
  if (working_) setFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (working_ && IsInteractable()) setFromPointer(e.position);
}

void Slider::OnPointerUp(const PointerEventData& e) {
  Selectable::OnPointerUp(e);
  if (!working_) return;
  working_ = false;
  onRelease.Invoke();
}

}  // namespace engine
