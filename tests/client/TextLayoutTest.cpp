// Lines of text laid out in their rectangle with the game's font: breaks, alignment, runs.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/Font.h"
#include "client/FontFiles.h"
#include "client/TextLayout.h"

namespace clienttest {
namespace {

using engine::TextAnchor;

// Lays out text without a window or device: a real font and a layouter produce quads, and the
// tests measure the quads' outer edges instead of exact glyph positions.
class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto f = client::Font::load(client::findFontFile("DejaVu Sans", client::kDejaVuSans), "");
    // A failed assertion leaves SetUp before the value is taken, and the test body is then not
    // run, so lay can dereference the font unchecked.
    ASSERT_TRUE(f) << f.error().message;
    font = std::move(f.value());
  }
  // Lays the text out as a single white run into a fresh result, so one call's quads do not mix
  // with another's.
  client::TextLayout lay(const std::string& text, TextAnchor anchor, engine::Rect rect, float size = 20) {
    std::vector<engine::TextRun> runs{{text, engine::Color::white(), false}};
    client::TextLayout out;
    layouter.layout(*font, runs, {size, anchor, 1.0f}, rect, out);
    return out;
  }
  // The three edge helpers start from an extreme value that real quads replace; a layout without
  // quads returns that value, here 1e9.
  static float left(const client::TextLayout& l) {
    float x = 1e9f;
    for (const auto& q : l.quads) x = std::min(x, q.x0);
    return x;
  }
  static float right(const client::TextLayout& l) {
    float x = -1e9f;
    for (const auto& q : l.quads) x = std::max(x, q.x1);
    return x;
  }
  // y grows upward, so the top is the largest y1.
  static float top(const client::TextLayout& l) {
    float y = -1e9f;
    for (const auto& q : l.quads) y = std::max(y, q.y1);
    return y;
  }

  std::unique_ptr<client::Font> font;
  client::TextLayouter layouter;
};

TEST_F(TextLayoutTest, LinesBreakAtSpacesWhenTheyWouldLeaveTheRectangle) {
  const engine::Rect wide{0, 0, 1000, 100}, narrow{0, 0, 90, 100};
  EXPECT_EQ(lay("ahoy there captain", TextAnchor::UpperLeft, wide).lines, 1);
  auto wrapped = lay("ahoy there captain", TextAnchor::UpperLeft, narrow);
  EXPECT_EQ(wrapped.lines, 3);
  // One unit of slack allows for a glyph's edge reaching slightly past the measured line.
  EXPECT_LE(right(wrapped), narrow.xMax() + 1);
  EXPECT_EQ(lay("first\nsecond", TextAnchor::UpperLeft, wide).lines, 2) << "a line break always breaks";
  auto word = lay("unbreakablewordthatislong", TextAnchor::UpperLeft, narrow);
  EXPECT_GT(word.lines, 1) << "a word longer than the line breaks where it must";
  EXPECT_LE(right(word), narrow.xMax() + 1);
  EXPECT_EQ(lay("", TextAnchor::UpperLeft, wide).quads.size(), 0u);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLinesInTheRectangle) {
  const engine::Rect r{-100, -50, 200, 100};
  struct Case {
    TextAnchor anchor;
    float expectLeft;   // NAN where not checked
    float expectRight;
  } cases[] = {
      {TextAnchor::UpperLeft, -100, NAN},
      {TextAnchor::MiddleRight, NAN, 100},
      {TextAnchor::LowerCenter, NAN, NAN},
  };
  for (const Case& c : cases) {
    auto l = lay("Salvo", c.anchor, r);
    // NAN compares unequal even to itself, so the unchecked sides must be found with isnan.
    if (!std::isnan(c.expectLeft)) {
      EXPECT_NEAR(left(l), c.expectLeft, 3) << static_cast<int>(c.anchor);
    }
    if (!std::isnan(c.expectRight)) {
      EXPECT_NEAR(right(l), c.expectRight, 3) << static_cast<int>(c.anchor);
    }
  }
  auto centred = lay("Salvo", TextAnchor::MiddleCenter, r);
  // The rectangle runs from -100 to 100, so a centred line has opposite edges, such as -25 and 25,
  // that add up to about 0.
  EXPECT_NEAR(left(centred) + right(centred), 0, 3) << "centred across";
  // The rectangle is 100 tall, several times a line of size 20, so moving from bottom to top must
  // shift the line by more than 40.
  EXPECT_LT(top(lay("Salvo", TextAnchor::LowerCenter, r)), top(lay("Salvo", TextAnchor::UpperCenter, r)) - 40);
}

TEST_F(TextLayoutTest, EachGlyphTakesItsRunsColourAndBrokenUtf8ShowsAsAMark) {
  std::vector<engine::TextRun> runs{{"ab", engine::Color::red(), false}, {"cd", engine::Color::white(), false}};
  client::TextLayout out;
  layouter.layout(*font, runs, {20, TextAnchor::UpperLeft, 1}, {0, 0, 500, 50}, out);
  ASSERT_EQ(out.quads.size(), 4u);
  // Quads 1 and 2 are b and c, the glyphs on either side of the border between the runs. The
  // growing x0 shows that the second run continues the line.
  EXPECT_EQ(out.quads[1].color, engine::Color::red());
  EXPECT_EQ(out.quads[2].color, engine::Color::white());
  EXPECT_GT(out.quads[2].x0, out.quads[1].x0);

  // The literal is split because b is a hex digit and would otherwise be read as part of the \xff
  // escape. The byte 0xff cannot occur in valid UTF-8.
  auto broken = lay(std::string("a\xff") + "b", TextAnchor::UpperLeft, {0, 0, 500, 50});
  EXPECT_EQ(broken.quads.size(), 3u) << "the bad byte shows as a replacement mark between a and b";
}

}  // namespace
}  // namespace clienttest
