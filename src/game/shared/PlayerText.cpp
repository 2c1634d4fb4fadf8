/*
 * Reads and writes UTF-8 one code point at a time and builds the text cleaner on the reader.
 * DecodeUtf8 reports a broken sequence as length 0 and leaves it to the caller to step forward, or
 * a loop over the text would never end.
 */
#include "game/shared/PlayerText.h"

#include <algorithm>

namespace game {

CodePoint DecodeUtf8(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t n;
  char32_t c, least;
  if ((lead & 0xE0) == 0xC0) {
    n = 2, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  // The whole sequence must lie inside the text before its later bytes are read.
  if (at + n > s.size()) return {};
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {};
    // Each later byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  // `least` is the smallest value that needs n bytes, so C1 81, which yields 0x41, is refused.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {};
  return {c, n};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

// C0, DEL and C1 controls, and the line and paragraph separators.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

}  // namespace

std::string CleanText(std::string_view text, int maxCharacters) {
  std::string out;
  out.reserve(std::min<std::size_t>(text.size(), static_cast<std::size_t>(maxCharacters) * 4));
  int kept = 0;
  for (std::size_t i = 0; i < text.size() && kept < maxCharacters;) {
    CodePoint cp = DecodeUtf8(text, i);
    // Skipping just one byte keeps a good character that follows: from 41 C3 42 both letters
    // survive.
    if (cp.length == 0) {
      ++i;  // a broken byte is dropped
      continue;
    }
    if (!isControl(cp.value)) {
      out.append(text.substr(i, cp.length));
      ++kept;
    }
    i += cp.length;
  }
  return out;
}

}  // namespace game
