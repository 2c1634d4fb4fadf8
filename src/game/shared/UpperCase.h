#pragma once
// Capitals by the Unicode case rules for the scripts players write names and chat in:
// Latin (with its extensions and Vietnamese), Greek, Cyrillic and Armenian, and full-width
// Latin. "ß" becomes "SS", final sigma "Σ"; characters without a capital, and bytes that
// are not UTF-8, stay as they are.
#include <string>
#include <string_view>

namespace game {

char32_t UpperCodePoint(char32_t c);
std::string ToUpper(std::string_view utf8);

}  // namespace game
