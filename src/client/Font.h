#pragma once
// The game's font (DejaVu Sans, and its bold face when there is one) as signed-distance
// glyphs in one single-channel atlas: one atlas serves every size, and bold without a bold
// face is the same glyphs drawn thicker. Glyphs are made when first asked for.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Result.h"

namespace client {

// A glyph's quad around the pen position on the baseline, in em units (y up), and its
// place in the atlas (v0 at the quad's bottom edge, v1 at its top).
struct Glyph {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  float advance = 0;
  int index = 0;        // the face's glyph index, for kerning
  bool visible = false;  // false for spaces and glyphs the font lacks a shape for
};

class Font {
 public:
  static constexpr int kAtlasSize = 1024;

  // Reads the font files; `boldFile` may be empty (bold is then drawn thicker).
  static engine::Result<std::unique_ptr<Font>> load(const std::string& regularFile, const std::string& boldFile);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const Glyph& glyph(char32_t codepoint, bool bold);
  // Extra advance between two glyphs of one face, em units.
  float kerning(const Glyph& left, const Glyph& right, bool bold) const;
  // Line metrics in em units: ascent above the baseline, descent below (negative), gap.
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineGap() const { return lineGap_; }
  bool hasBoldFace() const { return faces_.size() > 1; }

  // The distance field, kAtlasSize square, to be uploaded row 0 first (row y is at
  // v = y / size); `atlasVersion` changes when glyphs were added.
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  std::uint64_t atlasVersion() const { return atlasVersion_; }

 private:
  struct Face;
  Font();
  Glyph make(Face& face, char32_t codepoint);

  std::vector<std::unique_ptr<Face>> faces_;
  float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;
  std::vector<std::uint8_t> atlas_;
  std::uint64_t atlasVersion_ = 1;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace client
