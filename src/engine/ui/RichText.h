#pragma once
// The rich-text markup of texts: <color=NAME>, <color=#RRGGBB>, <color=#RRGGBBAA>, </color>,
// <b>, </b>, nested, tags and colour names in any letter case (the chat upper-cases its
// lines markup and all). The entities &lt; &gt; &amp; stand for < > & (in any case too).
// Anything else, unknown tags and a closing tag with nothing open among them, shows as
// written; a tag left open lasts to the end of the text.
//
// Text a player typed (names, chat lines) goes through Escape before it is put into rich
// text, so that its markup shows literally and cannot colour or break the line, also after
// the line is upper-cased.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

struct TextRun {
  std::string text;
  Color color;
  bool bold = false;

  bool operator==(const TextRun&) const = default;
};

namespace RichText {

// The shown text in runs of one style, starting from the text's own colour and weight.
std::vector<TextRun> Parse(std::string_view markup, Color baseColor, bool baseBold = false);
void Parse(std::string_view markup, Color baseColor, bool baseBold, std::vector<TextRun>& out);
// The shown characters only.
std::string Strip(std::string_view markup);
// Typed text made safe to put into rich text: shows exactly as typed.
std::string Escape(std::string_view typed);
// A colour name ("red", "DarkBlue") or #RRGGBB / #RRGGBBAA; false when it is neither.
bool ParseColor(std::string_view value, Color& out);

}  // namespace RichText

}  // namespace engine
