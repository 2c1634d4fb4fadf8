/*
 * Turns short strings from screen files into typed values, by table lookup for names and character
 * by character for colours and calls. The functions that read text give nullopt unless the whole
 * text fits, so a partly readable value is refused. Nothing is kept between calls. parseUiCall and
 * kindOf meet in the argument variant, which one fills and the other classifies.
 */
#include "engine/ui/UiValues.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {
namespace {

// Each row is name, min, max as fractions of the parent, with y growing upwards, so y = 1 is the
// top edge. Equal min and max pin to a point; the stretch rows differ on one axis or both.
constexpr AnchorPreset kAnchors[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}},      {"top", {0.5f, 1}, {0.5f, 1}},
    {"bottom", {0.5f, 0}, {0.5f, 0}},            {"left", {0, 0.5f}, {0, 0.5f}},
    {"right", {1, 0.5f}, {1, 0.5f}},             {"top-left", {0, 1}, {0, 1}},
    {"top-right", {1, 1}, {1, 1}},               {"bottom-left", {0, 0}, {0, 0}},
    {"bottom-right", {1, 0}, {1, 0}},            {"stretch", {0, 0}, {1, 1}},
    {"stretch-top", {0, 1}, {1, 1}},             {"stretch-bottom", {0, 0}, {1, 0}},
    {"stretch-left", {0, 0}, {0, 1}},            {"stretch-right", {1, 0}, {1, 1}},
    {"stretch-horizontal", {0, 0.5f}, {1, 0.5f}}, {"stretch-vertical", {0.5f, 0}, {0.5f, 1}},
};

struct AlignName {
  std::string_view name;
  TextAnchor anchor;
};
// Plain "left", "center" and "right" mean the middle row.
constexpr AlignName kAlignments[] = {
    {"upper-left", TextAnchor::UpperLeft},   {"upper-center", TextAnchor::UpperCenter},
    {"upper-right", TextAnchor::UpperRight}, {"left", TextAnchor::MiddleLeft},
    {"center", TextAnchor::MiddleCenter},    {"right", TextAnchor::MiddleRight},
    {"lower-left", TextAnchor::LowerLeft},   {"lower-center", TextAnchor::LowerCenter},
    {"lower-right", TextAnchor::LowerRight},
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<UiCall> parseUiCall(std::string_view text) {
  auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  std::size_t open = text.find('(');
  // Without a bracket `open` is npos, and substr then takes the whole text as the name.
  std::string_view name = text.substr(0, open);
  if (name.empty() || !std::all_of(name.begin(), name.end(), isNameChar)) return std::nullopt;
  UiCall call{std::string(name), std::monostate{}};
  if (open == std::string_view::npos) return call;
  if (text.back() != ')') return std::nullopt;
  // For "Name(5)" the size is 7 and `open` is 4, which leaves one character.
  std::string_view arg = text.substr(open + 1, text.size() - open - 2);
  while (!arg.empty() && arg.front() == ' ') arg.remove_prefix(1);
  while (!arg.empty() && arg.back() == ' ') arg.remove_suffix(1);
  if (arg.empty()) return call;
  if (arg == "true" || arg == "false") {
    call.arg = arg == "true";
  } else if (arg.size() >= 2 && (arg.front() == '"' || arg.front() == '\'') && arg.back() == arg.front()) {
    call.arg = std::string(arg.substr(1, arg.size() - 2));
  } else {
    // An int is tried first and must use up the text: "5" stays an int, while "5.5" stops at the
    // dot and is read again as a float. An int out of range, such as 3000000000, also ends as a
    // float.
    int i = 0;
    auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), i);
    if (ec == std::errc() && end == arg.data() + arg.size()) {
      call.arg = i;
    } else {
      float f = 0;
      auto [fend, fec] = std::from_chars(arg.data(), arg.data() + arg.size(), f);
      if (fec != std::errc() || fend != arg.data() + arg.size()) return std::nullopt;
      call.arg = f;
    }
  }
  return call;
}

UiArgKind kindOf(const UiArg& a) {
  // The case numbers are positions in the UiArg variant, so reordering its alternatives means
  // changing them here too.
  switch (a.index()) {
    case 1: return UiArgKind::Bool;
    case 2: return UiArgKind::Int;
    case 3: return UiArgKind::Float;
    case 4: return UiArgKind::String;
    default: return UiArgKind::None;
  }
}

std::optional<AnchorPreset> findAnchorPreset(std::string_view name) {
  for (const AnchorPreset& p : kAnchors)
    if (p.name == name) return p;
  return std::nullopt;
}

std::optional<TextAnchor> findTextAlignment(std::string_view name) {
  for (const AlignName& a : kAlignments)
    if (a.name == name) return a.anchor;
  return std::nullopt;
}

std::optional<Color> parseHexColor(std::string_view s) {
  bool hex = s.size() >= 7 && s[0] == '#' && (s.size() == 7 || s.size() == 9);
  // Once this passes, hexDigit cannot return -1 inside channel().
  for (std::size_t i = 1; hex && i < s.size(); ++i) hex = hexDigit(s[i]) >= 0;
  if (!hex) return std::nullopt;
  // The pair "80" gives 8 x 16 + 0 = 128, and 128 / 255 is about 0.502.
  auto channel = [&](std::size_t at) { return static_cast<float>(hexDigit(s[at]) * 16 + hexDigit(s[at + 1])) / 255.0f; };
  return Color{channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
}

}  // namespace engine
