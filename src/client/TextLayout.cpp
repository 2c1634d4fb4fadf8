/*
 * Turns styled UTF-8 runs into positioned glyph quads in two passes. The first decodes the runs
 * and places characters along the current line in items_, closing a line in lines_ at a line break
 * or where the next character would pass the rectangle's width. Line widths and the total height
 * are then known, so the second pass can align each line and write the quads and the caret. A line
 * is a half-open range of items, and the character it was broken at belongs to no line.
 */
#include "client/TextLayout.h"

#include <algorithm>

#include "client/Font.h"

namespace client {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One code point from the front of s[i..]; moves `i` past it.
char32_t nextCodepoint(std::string_view s, std::size_t& i) {
  auto lead = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  for (std::size_t k = 1; k <= static_cast<std::size_t>(extra); ++k) {
    if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
      // Stops at the byte that broke the sequence, so it is read again as a lead: E2 82 41 gives
      // one replacement and then 'A'.
      i += k;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

}  // namespace

void TextLayouter::layout(Font& font, const std::vector<engine::TextRun>& runs, const TextStyle& style,
                          const engine::Rect& rect, TextLayout& out) {
  out.quads.clear();
  items_.clear();
  lines_.clear();
  const float size = style.fontSize;
  const bool wrap = rect.width > 0;

  // Break into lines while placing each character along its line.
  int lineBegin = 0, lastSpace = -1;
  float x = 0;
  const Glyph* previous = nullptr;
  bool previousBold = false;
  for (int r = 0; r < static_cast<int>(runs.size()); ++r) {
    const engine::TextRun& run = runs[static_cast<std::size_t>(r)];
    std::size_t i = 0;
    while (i < run.text.size()) {
      char32_t cp = nextCodepoint(run.text, i);
      int index = static_cast<int>(items_.size());
      if (cp == U'\n') {
        items_.push_back({cp, nullptr, r, x, 0});
        lines_.push_back({lineBegin, index, 0});
        lineBegin = index + 1;
        lastSpace = -1;
        x = 0;
        previous = nullptr;
        continue;
      }
      if (cp == U'\r') continue;
      // The item keeps the glyph's address for the second pass, so the font must not move its
      // glyphs during a layout.
      const Glyph& g = font.glyph(cp == U'\t' ? U' ' : cp, run.bold);
      float advance = g.advance * size;
      if (previous && previousBold == run.bold) x += font.kerning(*previous, g, run.bold) * size;
      // Spaces may hang over the edge. The last test keeps a character that is wider than the
      // rectangle on a line of its own, without an empty line before it.
      if (wrap && !isSpace(cp) && x + advance > rect.width && index > lineBegin) {
        if (lastSpace > lineBegin) {
          lines_.push_back({lineBegin, lastSpace, 0});
          lineBegin = lastSpace + 1;
          // With a width of 100 and characters 20 wide, the second b of "aaa bb" would end at 120.
          // The line closes before the space, the first b moves from 80 to 0, and x falls from 100
          // to 20. If the space came just before this character, nothing has to move and x becomes
          // 0.
          float shift = lineBegin < index ? items_[static_cast<std::size_t>(lineBegin)].x : x;
          for (int k = lineBegin; k < index; ++k) items_[static_cast<std::size_t>(k)].x -= shift;
          x -= shift;
        } else {
          lines_.push_back({lineBegin, index, 0});
          lineBegin = index;
          x = 0;
        }
        lastSpace = -1;
      }
      if (isSpace(cp)) lastSpace = index;
      items_.push_back({cp, &g, r, x, advance});
      x += advance;
      previous = &g;
      previousBold = run.bold;
    }
  }
  // The last line has no break to close it. It is added even for empty text, so lines_.size() - 1
  // below cannot wrap and the caret has a line to stand on.
  lines_.push_back({lineBegin, static_cast<int>(items_.size()), 0});

  for (Line& line : lines_) {
    line.width = 0;
    for (int k = line.begin; k < line.end; ++k) {
      const Item& it = items_[static_cast<std::size_t>(k)];
      // Trailing spaces do not count, so they do not push centred or right-aligned text aside.
      if (it.glyph && !isSpace(it.codepoint)) line.width = std::max(line.width, it.x + it.advance);
    }
  }

  const float lineHeight = (font.ascent() - font.descent() + font.lineGap()) * size * style.lineSpacing;
  const float ascent = font.ascent() * size;
  // The line spacing applies between lines only; the last line adds just its ascent and descent.
  const float total = lineHeight * static_cast<float>(lines_.size() - 1) + (font.ascent() - font.descent()) * size;
  using A = engine::TextAnchor;
  const A a = style.alignment;
  float top = rect.yMax();
  if (a == A::MiddleLeft || a == A::MiddleCenter || a == A::MiddleRight) top = rect.center().y + total * 0.5f;
  if (a == A::LowerLeft || a == A::LowerCenter || a == A::LowerRight) top = rect.yMin() + total;
  const bool center = a == A::UpperCenter || a == A::MiddleCenter || a == A::LowerCenter;
  const bool right = a == A::UpperRight || a == A::MiddleRight || a == A::LowerRight;
  const bool thicken = !font.hasBoldFace();

  out.lineHeight = lineHeight;
  out.ascent = ascent;
  out.lines = static_cast<int>(lines_.size());
  out.caret = {rect.xMin(), top - ascent};
  for (std::size_t l = 0; l < lines_.size(); ++l) {
    const Line& line = lines_[l];
    float baseline = top - ascent - lineHeight * static_cast<float>(l);
    float left = center ? rect.center().x - line.width * 0.5f : right ? rect.xMax() - line.width : rect.xMin();
    out.caret = {left, baseline};
    for (int k = line.begin; k < line.end; ++k) {
      const Item& it = items_[static_cast<std::size_t>(k)];
      if (!it.glyph) continue;
      // Set before the test for visibility, so a typed space moves the caret although it draws
      // nothing.
      out.caret = {left + it.x + it.advance, baseline};
      if (!it.glyph->visible) continue;
      const engine::TextRun& run = runs[static_cast<std::size_t>(it.run)];
      const Glyph& g = *it.glyph;
      GlyphQuad q;
      q.x0 = left + it.x + g.x0 * size;
      q.x1 = left + it.x + g.x1 * size;
      q.y0 = baseline + g.y0 * size;
      q.y1 = baseline + g.y1 * size;
      q.u0 = g.u0;
      q.u1 = g.u1;
      q.v0 = g.v0;
      q.v1 = g.v1;
      q.color = run.color;
      q.thicken = thicken && run.bold;
      out.quads.push_back(q);
    }
  }
}

}  // namespace client
