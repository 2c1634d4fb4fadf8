#pragma once
// Lays a text's styled runs into glyph quads inside its rectangle: lines broken at line
// breaks and, where a line would leave the rectangle, at the last space (a word longer than
// the whole line where it must); lines aligned as the text says; sizes in the text's units.
// Lines that do not fit the rectangle's height still show, below (or around) it.
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace client {

class Font;
struct Glyph;

struct GlyphQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // in the text's units, y up
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  engine::Color color;
  bool thicken = false;  // bold drawn from the regular face
};

struct TextStyle {
  float fontSize = 14;
  engine::TextAnchor alignment = engine::TextAnchor::UpperLeft;
  float lineSpacing = 1;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  engine::Vector2 caret;  // where typing would go on: after the last character, on its baseline
  float lineHeight = 0;
  float ascent = 0;       // of one line, above the baseline
  int lines = 0;
};

// Keeps its working buffers between texts, so laying out allocates nothing once warm.
class TextLayouter {
 public:
  void layout(Font& font, const std::vector<engine::TextRun>& runs, const TextStyle& style, const engine::Rect& rect,
              TextLayout& out);

 private:
  struct Item {
    char32_t codepoint;
    const Glyph* glyph;
    int run;
    float x;        // from the start of its line
    float advance;
  };
  struct Line {
    int begin, end;  // items
    float width;
  };

  std::vector<Item> items_;
  std::vector<Line> lines_;
};

}  // namespace client
