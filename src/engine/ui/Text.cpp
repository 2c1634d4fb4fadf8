/*
 * Stores the characters with a change counter and gives them out as styled runs or as plain shown
 * text.
 */
#include "engine/ui/Text.h"

namespace engine {

void Text::setText(std::string text) {
  // Setting equal text keeps the version, so a cached layout stays valid.
  if (text == text_) return;
  text_ = std::move(text);
  ++version_;
}

std::vector<TextRun> Text::runs() const {
  if (supportRichText) return RichText::Parse(text_, color(), bold);
  if (text_.empty()) return {};
  return {TextRun{text_, color(), bold}};
}

std::string Text::shownText() const {
  std::string shown;
  for (const TextRun& r : runs()) shown += r.text;
  return shown;
}

}  // namespace engine
