/*
 * Turns marked-up text into runs of one colour and weight, and makes typed text pass through that
 * unchanged. Parse scans once from left to right, keeps a stack of open colours and a count of
 * open bold tags, and hands each shown character to RunWriter under the style in force. Strip is
 * built on Parse, so both agree on what is shown. Escape writes the same entities that Parse
 * decodes.
 */
#include "engine/ui/RichText.h"

#include <array>
#include <cctype>

namespace engine::RichText {
namespace {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool startsWithIgnoreCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

struct NamedColor {
  std::string_view name;
  unsigned rgb;
};

// Each rgb holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. No alpha is stored,
// since a named colour is opaque.
constexpr std::array kNamedColors{
    NamedColor{"aqua", 0x00ffff},      NamedColor{"black", 0x000000},   NamedColor{"blue", 0x0000ff},
    NamedColor{"brown", 0xa52a2a},     NamedColor{"cyan", 0x00ffff},    NamedColor{"darkblue", 0x0000a0},
    NamedColor{"fuchsia", 0xff00ff},   NamedColor{"green", 0x008000},   NamedColor{"grey", 0x808080},
    NamedColor{"gray", 0x808080},      NamedColor{"lightblue", 0xadd8e6}, NamedColor{"lime", 0x00ff00},
    NamedColor{"magenta", 0xff00ff},   NamedColor{"maroon", 0x800000},  NamedColor{"navy", 0x000080},
    NamedColor{"olive", 0x808000},     NamedColor{"orange", 0xffa500},  NamedColor{"purple", 0x800080},
    NamedColor{"red", 0xff0000},       NamedColor{"silver", 0xc0c0c0},  NamedColor{"teal", 0x008080},
    NamedColor{"white", 0xffffff},     NamedColor{"yellow", 0xffff00},
};

// Gives -1 for anything but a hex digit, which is how ParseColor rejects a value before channel
// does arithmetic on it.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Expects two valid digits from `at` on; ParseColor checks length and digits first. "80" gives 8 *
// 16 + 0 = 128, so about 0.502.
float channel(std::string_view hex, std::size_t at) {
  return static_cast<float>(hexDigit(hex[at]) * 16 + hexDigit(hex[at + 1])) / 255.0f;
}

struct Entity {
  std::string_view text;
  char shown;
};
constexpr std::array kEntities{Entity{"&lt;", '<'}, Entity{"&gt;", '>'}, Entity{"&amp;", '&'}};

// Builds the runs: a new run whenever the style changes and the current one has text.
class RunWriter {
 public:
  explicit RunWriter(std::vector<TextRun>& out) : out_(out) {}
  void style(Color color, bool bold) {
    color_ = color;
    bold_ = bold;
  }
  void put(char c) {
    // A run opens only when a character arrives, not when the style changes. So "a<b></b>b" stays
    // one run and tags with nothing between them leave no empty run.
    if (out_.empty() || out_.back().color != color_ || out_.back().bold != bold_) out_.push_back({{}, color_, bold_});
    out_.back().text += c;
  }

 private:
  std::vector<TextRun>& out_;
  Color color_;
  bool bold_ = false;
};

}  // namespace

bool ParseColor(std::string_view value, Color& out) {
  // The size test keeps a lone quote from counting as both ends, where size() - 2 would wrap
  // around.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  if (!value.empty() && value.front() == '#') {
    std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    // The digits are all checked before `out` is written, so a false result leaves the caller's
    // colour as it was.
    for (char c : hex)
      if (hexDigit(c) < 0) return false;
    out = {channel(hex, 0), channel(hex, 2), channel(hex, 4), hex.size() == 8 ? channel(hex, 6) : 1.0f};
    return true;
  }
  for (const NamedColor& n : kNamedColors)
    if (equalsIgnoreCase(value, n.name)) {
      out = {static_cast<float>((n.rgb >> 16) & 0xff) / 255.0f, static_cast<float>((n.rgb >> 8) & 0xff) / 255.0f,
             static_cast<float>(n.rgb & 0xff) / 255.0f, 1.0f};
      return true;
    }
  return false;
}

// `out` is cleared first, so `s` must not point into the strings of its old runs.
void Parse(std::string_view s, Color baseColor, bool baseBold, std::vector<TextRun>& out) {
  out.clear();
  RunWriter writer(out);
  std::vector<Color> colors;
  int boldDepth = 0;
  // The innermost open colour wins. Bold tags only add to baseBold: no tag can make a bold text
  // light.
  auto restyle = [&] { writer.style(colors.empty() ? baseColor : colors.back(), baseBold || boldDepth > 0); };
  restyle();

  for (std::size_t i = 0; i < s.size();) {
    char c = s[i];
    if (c == '&') {
      bool decoded = false;
      for (const Entity& e : kEntities)
        if (startsWithIgnoreCase(s.substr(i), e.text)) {
          writer.put(e.shown);
          i += e.text.size();
          decoded = true;
          break;
        }
      if (!decoded) {
        writer.put(c);
        ++i;
      }
      continue;
    }
    if (c == '<') {
      std::size_t close = s.find('>', i + 1);
      std::size_t nextOpen = s.find('<', i + 1);
      // A '<' opens a tag only if a '>' comes before the next '<'; with no later '<', nextOpen is
      // npos, the largest value. In "1 < 2 <b>x" the first '<' is therefore shown and the second
      // starts a tag.
      if (close != std::string_view::npos && close < nextOpen) {
        std::string_view tag = s.substr(i + 1, close - i - 1);
        Color color;
        bool known = true;
        if (equalsIgnoreCase(tag, "b")) {
          ++boldDepth;
        } else if (equalsIgnoreCase(tag, "/b") && boldDepth > 0) {
          --boldDepth;
        } else if (startsWithIgnoreCase(tag, "color=") && ParseColor(tag.substr(6), color)) {
          colors.push_back(color);
        } else if (equalsIgnoreCase(tag, "/color") && !colors.empty()) {
          colors.pop_back();
        } else {
          known = false;
        }
        if (known) {
          restyle();
          i = close + 1;
          continue;
        }
      }
    }
    // An unknown tag lands here too: only its '<' is written, and the rest is scanned as ordinary
    // text, so entities inside it are still decoded.
    writer.put(c);
    ++i;
  }
}

std::vector<TextRun> Parse(std::string_view markup, Color baseColor, bool baseBold) {
  std::vector<TextRun> runs;
  Parse(markup, baseColor, baseBold, runs);
  return runs;
}

std::string Strip(std::string_view markup) {
  std::string shown;
  for (const TextRun& r : Parse(markup, Color::white())) shown += r.text;
  return shown;
}

std::string Escape(std::string_view typed) {
  std::string out;
  out.reserve(typed.size());
  // '&' has to be replaced as well, or a typed "&lt;" would show as "<". '>' can stay, because
  // Parse gives it a meaning only after a '<'.
  for (char c : typed) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else
      out += c;
  }
  return out;
}

}  // namespace engine::RichText
