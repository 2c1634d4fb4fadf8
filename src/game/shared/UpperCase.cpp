#include "game/shared/UpperCase.h"

#include "game/shared/PlayerText.h"

namespace game {
namespace {

constexpr bool in(char32_t c, char32_t from, char32_t to) { return c >= from && c <= to; }
constexpr bool odd(char32_t c) { return (c & 1) != 0; }

// Blocks where capital and small letter alternate: the small one is odd (or even) and
// follows its capital.
char32_t alternating(char32_t c) {
  struct Run {
    char32_t from, to;
    bool smallIsOdd;
  };
  static constexpr Run kRuns[] = {
      {0x0100, 0x012F, true},  {0x0132, 0x0137, true},  {0x0139, 0x0148, false}, {0x014A, 0x0177, true},
      {0x0179, 0x017E, false}, {0x01CD, 0x01DC, false}, {0x01DE, 0x01EF, true},  {0x01F8, 0x021F, true},
      {0x0222, 0x0233, true},  {0x0246, 0x024F, true},  {0x0370, 0x0373, true},  {0x03D8, 0x03EF, true},
      {0x0460, 0x0481, true},  {0x048A, 0x04BF, true},  {0x04C1, 0x04CE, false}, {0x04D0, 0x052F, true},
      {0x1E00, 0x1E95, true},  {0x1EA0, 0x1EFF, true},
  };
  for (const Run& r : kRuns)
    if (in(c, r.from, r.to)) return odd(c) == r.smallIsOdd ? c - 1 : c;
  return c;
}

}  // namespace

char32_t UpperCodePoint(char32_t c) {
  if (in(c, 'a', 'z')) return c - 0x20;
  if (c < 0x80) return c;
  // Latin-1
  if (c == 0xB5) return 0x039C;  // micro sign: Greek capital mu
  if (in(c, 0xE0, 0xFE) && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x0178;
  // Latin Extended-A and -B, the exceptions to the alternating runs
  if (c == 0x0131) return 'I';  // dotless i
  if (c == 0x017F) return 'S';  // long s
  if (c == 0x0180) return 0x0243;
  if (c == 0x01C5 || c == 0x01C6) return 0x01C4;  // dz with caron
  if (c == 0x01C8 || c == 0x01C9) return 0x01C7;  // lj
  if (c == 0x01CB || c == 0x01CC) return 0x01CA;  // nj
  if (c == 0x01F2 || c == 0x01F3) return 0x01F1;  // dz
  if (c == 0x01DD) return 0x018E;                 // turned e
  if (c == 0x01F5) return 0x01F4;
  // Greek
  if (c == 0x03AC) return 0x0386;
  if (in(c, 0x03AD, 0x03AF)) return c - 0x25;
  if (c == 0x03C2) return 0x03A3;  // final sigma
  if (in(c, 0x03B1, 0x03CB)) return c - 0x20;
  if (c == 0x03CC) return 0x038C;
  if (c == 0x03CD || c == 0x03CE) return c - 0x3F;
  if (c == 0x0377) return 0x0376;
  if (in(c, 0x037B, 0x037D)) return c + 0x82;
  // Cyrillic
  if (in(c, 0x0430, 0x044F)) return c - 0x20;
  if (in(c, 0x0450, 0x045F)) return c - 0x50;
  if (c == 0x04CF) return 0x04C0;
  // Armenian
  if (in(c, 0x0561, 0x0586)) return c - 0x30;
  // Full-width Latin
  if (in(c, 0xFF41, 0xFF5A)) return c - 0x20;
  return alternating(c);
}

std::string ToUpper(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    CodePoint cp = DecodeUtf8(s, i);
    if (cp.length == 0) {
      out += s[i++];  // not UTF-8: kept as it came
      continue;
    }
    i += cp.length;
    if (cp.value == 0xDF) {
      out += "SS";
      continue;
    }
    AppendUtf8(out, UpperCodePoint(cp.value));
  }
  return out;
}

}  // namespace game
