#pragma once
// Something drawn on a canvas (an image or a text): its colour, and whether the pointer can
// hit it. A graphic that is a raycast target blocks the pointer for everything below it in
// the draw order, and for the 3D world behind the screen.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }
  RectTransform& rectTransform() const;
  // The colour with the alpha of the fade groups above.
  Color drawColor() const;

  void Awake() override;  // a graphic always has a RectTransform

 protected:
  explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}

 private:
  Color color_ = Color::white();
  bool raycastTarget_;
};

}  // namespace engine
