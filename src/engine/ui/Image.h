#pragma once
// A picture on a canvas: a sprite (a name the renderer resolves; none draws a plain
// rectangle of the colour) and, for a filled image, how much of it shows: a health bar or a
// reload indicator. An image is a raycast target unless told otherwise.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Filled };
// Horizontal fills from the left (origin 0) or right (1); Vertical from the bottom (0) or
// top (1); Radial360 sweeps around the centre from the bottom (0), right (1), top (2) or
// left (3).
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
 public:
  Image() : Graphic(true) {}

  // The desktop renderer's sprites: "circle", "ring", "knob", "crosshair", "arrow",
  // "rounded", "panel", "button" (the last three nine-sliced), "gradient", "drops", "frost".
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1; a fill that is not a number (0 / 0 health) shows nothing.
  void setFillAmount(float f) { fillAmount_ = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
