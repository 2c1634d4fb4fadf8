#pragma once
// A scroll view: a content rectangle seen through a viewport (the scroll view's own
// rectangle unless set). The normalised positions go from 0 (the bottom, or the left end)
// to 1 (the top, or the right end); setting one moves the content, and dragging inside the
// view moves the content with the pointer. The content is expected hanging from the top
// left of the viewport (anchors and pivot at the top left), as a growing chat log does.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

class ScrollRect final : public Component, public DragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool vertical = true;
  bool horizontal = false;
  UiEvent<Vector2> onValueChanged;  // (horizontal, vertical) normalised positions

  float verticalNormalizedPosition() const { return vertical_; }
  void setVerticalNormalizedPosition(float p);
  float horizontalNormalizedPosition() const { return horizontal_; }
  void setHorizontalNormalizedPosition(float p);

  void Awake() override;
  void OnDrag(const PointerEventData& e) override;

 private:
  RectTransform* view() const;
  // How far the content reaches past the viewport, canvas units.
  Vector2 hiddenSize() const;
  void apply();

  float vertical_ = 1.0f;
  float horizontal_ = 0.0f;
};

}  // namespace engine
