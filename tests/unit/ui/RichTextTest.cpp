// Rich text as the chat and the name plates use it, and escaping of what players type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/ui/RichText.h"

using namespace engine;

namespace {

// Matches none of the named colours in these tests, so text that falls back to the base colour
// can't be mistaken for coloured text.
const Color kBase{0.1f, 0.2f, 0.3f, 1.0f};
const Color kRed{1, 0, 0, 1};
const Color kDarkBlue{0, 0, 160.0f / 255, 1};

std::string upper(std::string s) {
  // std::toupper is undefined for negative values, so the characters go through unsigned char
  // first.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

using Runs = std::vector<TextRun>;

// Runs are compared by text, colour and boldness together. Closing a colour goes back to the one
// around it, as "c" in the nested case is red again, and a tag left open lasts to the end of the
// text.
TEST(RichTextTest, MarkupBecomesRunsOfOneStyle) {
  const Color green{0, 128.0f / 255, 0, 1};
  struct Case {
    const char* markup;
    Runs runs;
  } cases[] = {
      {"plain", {{"plain", kBase, false}}},
      {"<color=red>X</color>Y", {{"X", kRed, false}, {"Y", kBase, false}}},
      {"<b>a<color=green>b</color></b>c", {{"a", kBase, true}, {"b", green, true}, {"c", kBase, false}}},
      {"<color=red>a<color=darkblue>b</color>c</color>", {{"a", kRed, false}, {"b", kDarkBlue, false}, {"c", kRed, false}}},
      // The chat upper-cases whole lines, markup included.
      {"<COLOR=DARKBLUE>NAME> </COLOR>AHOY", {{"NAME> ", kDarkBlue, false}, {"AHOY", kBase, false}}},
      {"<COLOR=#762A00FF>CAPTAIN> </COLOR>HI",
       {{"CAPTAIN> ", {0x76 / 255.0f, 0x2A / 255.0f, 0, 1}, false}, {"HI", kBase, false}}},
      {"<color=#ff000080>half</color>", {{"half", {1, 0, 0, 128 / 255.0f}, false}}},
      {"<color=\"red\">q</color>", {{"q", kRed, false}}},
      {"<color=red>to the end", {{"to the end", kRed, false}}},
      {"<B>BOLD</B>", {{"BOLD", kBase, true}}},
  };
  for (const Case& c : cases) EXPECT_EQ(RichText::Parse(c.markup, kBase), c.runs) << c.markup;
}

// A tag counts only if it is known, complete and, when closing, has something to close; otherwise
// its characters stay. In "<<b>x" the first bracket is text and the tag after it still works.
// Entities are decoded in either case, and a lone ampersand is kept.
TEST(RichTextTest, AnythingElseShowsAsWritten) {
  struct Case {
    const char* markup;
    const char* shown;
  } cases[] = {
      {"<i>x</i>", "<i>x</i>"},
      {"</color>stray", "</color>stray"},
      {"a</b>b", "a</b>b"},
      {"<color=nope>x</color>", "<color=nope>x</color>"},
      {"<color=#12345>x", "<color=#12345>x"},
      {"<color=#GG0000>x", "<color=#GG0000>x"},
      {"3 < 4 > 2", "3 < 4 > 2"},
      {"<<b>x", "<x"},
      {"<color=red", "<color=red"},
      {"fish & chips &lt;b&GT; &AMP;", "fish & chips <b> &"},
  };
  for (const Case& c : cases) EXPECT_EQ(RichText::Strip(c.markup), c.shown) << c.markup;
}

TEST(RichTextTest, TypedMarkupShowsLiterallyAlsoUpperCased) {
  // "&lt;" is here because the ampersand has to be escaped too: otherwise a player who types it
  // would see "<".
  const std::string typed[] = {"<color=red>X</color>", "</color><b>", "&lt;", "a & b", "<", "plain"};
  for (const std::string& t : typed) {
    std::string safe = RichText::Escape(t);
    EXPECT_EQ(RichText::Strip(safe), t);
    // The chat upper-cases after escaping, so whatever Escape writes must still be decoded in
    // capitals.
    EXPECT_EQ(RichText::Strip(upper(safe)), upper(t)) << "upper-cased: " << t;
    Runs runs = RichText::Parse(upper(safe), kBase);
    // Strip would hide a tag that took effect, so the runs are checked too: one run in the base
    // colour means nothing was read as markup.
    ASSERT_EQ(runs.size(), 1u) << t;
    EXPECT_EQ(runs[0].color, kBase) << "typed text cannot colour: " << t;
  }
}

TEST(RichTextTest, AnEscapedNameCannotBreakTheChatLine) {
  // A player named "</color><color=red>" sends "hi": the chat line upper-cased as a whole.
  std::string line = upper("<color=darkblue>" + RichText::Escape("</color><color=red>") + "> </color>" + "hi");
  Runs runs = RichText::Parse(line, kBase);
  ASSERT_EQ(runs.size(), 2u);
  // The first ">" ends the typed name and the second comes from the chat line. Both are still dark
  // blue, so the typed closing tag closed nothing.
  EXPECT_EQ(runs[0], (TextRun{"</COLOR><COLOR=RED>> ", kDarkBlue, false}));
  EXPECT_EQ(runs[1], (TextRun{"HI", kBase, false}));
}

// Names match as a whole and in any case. Six hex digits give an opaque colour and eight add the
// alpha, so "#00ff0000" is green with alpha 0; five digits or an empty value are refused.
TEST(RichTextTest, ColourNamesAndCodes) {
  struct Case {
    const char* value;
    bool ok;
    Color color;
  } cases[] = {
      {"white", true, {1, 1, 1, 1}},     {"Black", true, {0, 0, 0, 1}},   {"BLUE", true, {0, 0, 1, 1}},
      {"yellow", true, {1, 1, 0, 1}},    {"orange", true, {1, 165 / 255.0f, 0, 1}},
      {"grey", true, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
      {"gray", true, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
      {"#00FF00", true, {0, 1, 0, 1}},   {"#00ff0000", true, {0, 1, 0, 0}}, {"", false, {}},
      {"#00FF0", false, {}},             {"reddish", false, {}},
  };
  for (const Case& c : cases) {
    Color got;
    EXPECT_EQ(RichText::ParseColor(c.value, got), c.ok) << c.value;
    // After a refusal nothing is asserted about the colour, so callers should go by the returned
    // flag.
    if (c.ok) {
      EXPECT_EQ(got, c.color) << c.value;
    }
  }
}

}  // namespace
