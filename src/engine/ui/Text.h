#pragma once
// A text on a canvas: its characters (rich text unless switched off), size, colour, weight
// and alignment in its rectangle. The renderer lays it out with the game's font. A text
// does not catch the pointer unless told to, so labels never stand in front of the sea.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text final : public Graphic {
 public:
  Text() : Graphic(false) {}

  int fontSize = 14;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  bool supportRichText = true;
  float lineSpacing = 1.0f;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // Bumped when the characters change, for a renderer that keeps its layout.
  std::uint64_t textVersion() const { return version_; }

  // What is shown, in runs of one style: the markup parsed, or the text as it is when rich
  // text is off.
  std::vector<TextRun> runs() const;
  // The shown characters.
  std::string shownText() const;

 private:
  std::string text_;
  std::uint64_t version_ = 0;
};

}  // namespace engine
