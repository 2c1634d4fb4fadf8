#pragma once
// Text that players type and other devices send (battle names, display names, chat lines),
// made fit to show: valid UTF-8 only (broken bytes are dropped), no control characters
// (ANSI escapes, CR/LF, NUL, BEL and the like), and at most a given number of characters,
// never cutting one in two. Markup is left as typed: every place that shows such text puts
// it through the rich-text escape.
#include <string>
#include <string_view>

namespace game {

// The longest name the game makes ("TAP TO ENTER YOUR NAME" is 22, captain names 18).
inline constexpr int kMaxNameLength = 24;

std::string CleanText(std::string_view text, int maxCharacters);
inline std::string CleanName(std::string_view name) { return CleanText(name, kMaxNameLength); }

// Walks UTF-8: the code point at `at` and its length in bytes; length 0 for a broken
// sequence (a stray byte, an overlong form, a surrogate, a value above U+10FFFF).
struct CodePoint {
  char32_t value = 0;
  std::size_t length = 0;
};
CodePoint DecodeUtf8(std::string_view text, std::size_t at);
void AppendUtf8(std::string& out, char32_t c);

}  // namespace game
