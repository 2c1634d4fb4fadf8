#pragma once
// A slider: a value between minValue and maxValue (whole numbers when asked) that the
// player sets by pressing and dragging along the slider's rectangle. onValueChanged follows
// every change of the value; onRelease is called when the pointer that worked the slider
// is lifted (the settings screen stores the value then).
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable, public DragHandler {
 public:
  SliderDirection direction = SliderDirection::LeftToRight;
  UiEvent<float> onValueChanged;
  UiEvent<> onRelease;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // The value is clamped into the new range (and its change reported).
  void setRange(float min, float max);
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool on);

  float value() const { return value_; }
  // Clamped to the range, rounded (halves to even) for whole numbers; onValueChanged runs
  // when the value changed.
  void setValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t);

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  bool usesDragThreshold() const override { return false; }

 private:
  float constrain(float v) const;
  void set(float v, bool notify);
  void setFromPointer(Vector2 screen);

  float min_ = 0.0f;
  float max_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
  bool working_ = false;  // a pointer went down on it while interactable
};

}  // namespace engine
