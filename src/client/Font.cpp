#include "client/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace client {
namespace {

// The distance field is made at this em size; quads scale from it to any size.
constexpr float kBaseEm = 32.0f;
constexpr int kPadding = 4;
constexpr unsigned char kOnEdge = 128;
constexpr float kDistanceScale = 128.0f / kPadding;

bool readFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

}  // namespace

struct Font::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float scale = 0;  // font units to base-em pixels
  float emScale = 0;  // font units to em
  std::array<Glyph, 128> ascii{};
  std::array<bool, 128> asciiMade{};
  std::unordered_map<char32_t, Glyph> others;
};

Font::Font() : atlas_(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0) {}
Font::~Font() = default;

engine::Result<std::unique_ptr<Font>> Font::load(const std::string& regularFile, const std::string& boldFile) {
  std::unique_ptr<Font> font(new Font());
  for (const std::string* file : {&regularFile, &boldFile}) {
    if (file->empty()) continue;
    auto face = std::make_unique<Face>();
    if (!readFile(*file, face->data)) {
      if (file == &regularFile) return engine::Error{"cannot read the font " + *file};
      continue;  // no bold face: bold is drawn thicker
    }
    int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
      if (file == &regularFile) return engine::Error{"not a font the game can read: " + *file};
      continue;
    }
    face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, kBaseEm);
    face->emScale = face->scale / kBaseEm;
    font->faces_.push_back(std::move(face));
  }
  const Face& regular = *font->faces_.front();
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&regular.info, &ascent, &descent, &gap);
  font->ascent_ = static_cast<float>(ascent) * regular.emScale;
  font->descent_ = static_cast<float>(descent) * regular.emScale;
  font->lineGap_ = static_cast<float>(gap) * regular.emScale;
  return font;
}

const Glyph& Font::glyph(char32_t codepoint, bool bold) {
  Face& face = *faces_[bold && faces_.size() > 1 ? 1 : 0];
  if (codepoint < 128) {
    if (!face.asciiMade[codepoint]) {
      face.ascii[codepoint] = make(face, codepoint);
      face.asciiMade[codepoint] = true;
    }
    return face.ascii[codepoint];
  }
  auto it = face.others.find(codepoint);
  if (it == face.others.end()) it = face.others.emplace(codepoint, make(face, codepoint)).first;
  return it->second;
}

float Font::kerning(const Glyph& left, const Glyph& right, bool bold) const {
  const Face& face = *faces_[bold && faces_.size() > 1 ? 1 : 0];
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&face.info, left.index, right.index)) * face.emScale;
}

Glyph Font::make(Face& face, char32_t codepoint) {
  Glyph g;
  g.index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(codepoint));
  if (g.index == 0 && codepoint != 0xFFFD && codepoint >= 32) {
    // A character the font lacks: the replacement mark, or at least its box.
    int replacement = stbtt_FindGlyphIndex(&face.info, 0xFFFD);
    if (replacement) g.index = replacement;
  }
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face.info, g.index, &advance, &bearing);
  g.advance = static_cast<float>(advance) * face.emScale;

  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf = stbtt_GetGlyphSDF(&face.info, face.scale, g.index, kPadding, kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
  if (!sdf) return g;  // a space, or nothing to draw

  if (shelfX_ + w + 1 > kAtlasSize) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 1 > kAtlasSize) {
    // The atlas is full: the glyph keeps its advance and shows as a gap.
    stbtt_FreeSDF(sdf, nullptr);
    return g;
  }
  for (int y = 0; y < h; ++y)
    std::copy_n(sdf + static_cast<std::ptrdiff_t>(y) * w, w,
                atlas_.begin() + static_cast<std::ptrdiff_t>(shelfY_ + y) * kAtlasSize + shelfX_);
  stbtt_FreeSDF(sdf, nullptr);

  const float size = kAtlasSize;
  g.x0 = static_cast<float>(xoff) / kBaseEm;
  g.x1 = static_cast<float>(xoff + w) / kBaseEm;
  g.y1 = static_cast<float>(-yoff) / kBaseEm;
  g.y0 = static_cast<float>(-yoff - h) / kBaseEm;
  // The atlas goes up as it is, image row y at v = y / size: the glyph's top row is its
  // smallest v.
  g.u0 = static_cast<float>(shelfX_) / size;
  g.u1 = static_cast<float>(shelfX_ + w) / size;
  g.v1 = static_cast<float>(shelfY_) / size;
  g.v0 = static_cast<float>(shelfY_ + h) / size;
  g.visible = true;
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  ++atlasVersion_;
  return g;
}

}  // namespace client
