#pragma once
// The UI's pictures, made by code and packed into one texture so that a whole canvas draws
// in one batch. An Image names its sprite; no sprite (or an unknown one) is a plain
// rectangle of the image's colour. The sprites are white or grey with their shape in
// alpha, so the image's colour tints them:
//   "circle", "ring", "knob" (a shaded disc), "crosshair", "arrow" (pointing up),
//   "rounded", "panel", "button" (rounded boxes, nine-sliced when the image is Sliced),
//   "gradient" (opaque at the bottom, clear at the top),
//   "drops" (rain drops on the screen), "frost" (frost creeping in from the edges).
#include <string>
#include <string_view>
#include <vector>

#include "client/Image.h"

namespace client {

struct Sprite {
  std::string name;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas, v up
  int width = 0, height = 0;             // pixels
  float border = 0;                      // nine-slice border in pixels; 0: none
};

class SpriteAtlas {
 public:
  SpriteAtlas();

  // Rows from the top down, like every Image.
  const Image& image() const { return image_; }
  // The sprite of a name, or null.
  const Sprite* find(std::string_view name) const;
  // A spot of plain white, for rectangles of one colour.
  const Sprite& white() const { return sprites_.front(); }

 private:
  void add(std::string name, const Image& picture, float border);

  Image image_;
  std::vector<Sprite> sprites_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace client
