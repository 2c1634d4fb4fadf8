/*
 * Paints small pictures in memory, pixel by pixel, and hands them out by name. A lookup in a table
 * finds the maker for a name; the maker runs a formula over its pixels, either through one of two
 * shared loops (grey detail, or white with a shape in alpha) or through a loop of its own. The
 * uneven look comes from one chain: an integer hash gives lattice values, these are blended into
 * smooth noise, and octaves of that are summed. Nothing is stored between calls and the seeds are
 * fixed, so a name gives the same pixels each time.
 */
#include "client/ProceduralTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace client {
namespace {

constexpr float kPi = 3.14159265358979f;

// Unsigned arithmetic wraps by definition, so the large products are fine. The shifts fold the
// high bits into the low ones, which matters because the callers keep only the low 8 or 16 bits.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// The second modulo brings negative cells into range: with period 4, cell -1 gives -1 + 4 = 3, and
// cell 4 gives 0. Equal cells at both ends are what makes the noise tile. The period must not be
// 0.
float lattice(int x, int y, int period, std::uint32_t seed) {
  auto wrap = [period](int v) { return static_cast<std::uint32_t>(((v % period) + period) % period); };
  return static_cast<float>(hash(wrap(x), wrap(y), seed) & 0xffffu) / 65535.0f;
}

// Smooth value noise that tiles every `period` lattice cells.
float valueNoise(float x, float y, int period, std::uint32_t seed) {
  // Floor, not a plain cast, so that the fractions below stay in 0..1 for negative coordinates
  // too.
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
  // This curve is flat at 0 and 1, so neighbouring cells meet without a visible crease.
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = lattice(xi, yi, period, seed), b = lattice(xi + 1, yi, period, seed);
  float c = lattice(xi, yi + 1, period, seed), d = lattice(xi + 1, yi + 1, period, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal noise in 0..1 over a texture of `size` pixels that tiles.
float fbm(int px, int py, int size, int baseCells, int octaves, std::uint32_t seed) {
  // Each octave has twice the cells and half the weight of the one before. With size 256 and 4
  // base cells, the first has cells of 64 pixels and the fifth cells of 4. Pixel `size` lands
  // exactly on cell number `cells`, which wraps to 0, so each octave tiles. At least one octave is
  // needed, or the last division is 0 by 0.
  float sum = 0, amp = 0.5f, norm = 0;
  int cells = baseCells;
  for (int o = 0; o < octaves; ++o) {
    float scale = static_cast<float>(cells) / static_cast<float>(size);
    // Adding the octave to the seed gives each one its own pattern instead of a shrunken copy of
    // the first.
    sum += amp * valueNoise(static_cast<float>(px) * scale, static_cast<float>(py) * scale, cells, seed + static_cast<std::uint32_t>(o));
    norm += amp;
    amp *= 0.5f;
    cells *= 2;
  }
  // The weights of five octaves add up to 0.96875, not 1; dividing by their sum restores the full
  // range.
  return sum / norm;
}

// Adding a half rounds to the nearest level: 0.5 becomes 127.5 + 0.5 = 128. The clamp is needed
// because some makers pass values above 1, and converting a float that does not fit the byte is
// undefined.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

void put(Image& img, int x, int y, float r, float g, float b, float a) {
  std::uint8_t* p = img.at(x, y);
  p[0] = byte(r);
  p[1] = byte(g);
  p[2] = byte(b);
  p[3] = byte(a);
}

template <class Fn>  // fn(x, y) -> grey level 0..1
Image greyDetail(int size, Fn fn) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float v = fn(x, y);
      put(img, x, y, v, v, v, 1);
    }
  return img;
}

template <class Fn>  // fn(u, v) with u, v in -1..1 -> alpha 0..1
Image whiteShape(int size, Fn fn) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres keep the shape symmetric: at size 64 the first column is -0.984
      // and the last +0.984.
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
      put(img, x, y, 1, 1, 1, fn(u, v));
    }
  return img;
}

// The edges may be given in falling order: numerator and denominator then change sign together and
// the result runs from 1 down to 0. hullShape uses this. Equal edges would divide by zero.
float smoothstep(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Squares of 8 pixels, eight to a side; the even number keeps the pattern alternating across the
// tile's edge.
Image checker() {
  return greyDetail(64, [](int x, int y) { return ((x / 8 + y / 8) % 2) ? 1.0f : 0.7f; });
}

Image noise() {
  return greyDetail(256, [](int x, int y) { return 0.6f + 0.4f * fbm(x, y, 256, 4, 5, 11); });
}

Image wood() {
  // Planks along u, each with its own shade, grain streaks and a dark seam between.
  constexpr int size = 256, plank = 32;
  return greyDetail(size, [](int x, int y) {
    int row = y / plank;
    // The row picks a lattice value, so a plank has one shade along its whole length, between 0.80
    // and 0.90.
    float shade = 0.85f + 0.1f * (lattice(row, 0, 64, 5) - 0.5f);
    // Dividing x and multiplying y stretches the noise along the plank: a cell of the first octave
    // is 128 pixels long and about 5 high. The row in the seed gives neighbouring planks different
    // grain.
    float grain = fbm(x / 4, y * 6, size, 8, 3, static_cast<std::uint32_t>(17 + row));
    float v = shade * (0.88f + 0.2f * grain);
    int inPlank = y % plank;
    // The last row of one plank and the first of the next are both dark, so a seam is two pixels
    // wide.
    if (inPlank == 0 || inPlank == plank - 1) v *= 0.55f;
    // Butt joints at a different place on every plank.
    int joint = (x + static_cast<int>(lattice(row, 1, 64, 9) * size)) % (size / 2);
    if (joint == 0) v *= 0.6f;
    return v;
  });
}

Image sailcloth() {
  // A fine weave and seams between the cloths.
  return greyDetail(128, [](int x, int y) {
    float weave = ((x + y) % 2 ? 0.97f : 0.92f);
    float v = weave * (0.92f + 0.08f * fbm(x, y, 128, 4, 3, 23));
    // A seam every 32 pixels, four across the texture.
    if (x % 32 == 0) v *= 0.82f;
    return v;
  });
}

Image rock() {
  return greyDetail(256, [](int x, int y) {
    float n = fbm(x, y, 256, 6, 5, 31);
    // The distance from the noise's middle value is near 0 along winding contour lines, and these
    // become the cracks: on a line the grey falls to 75%, and from 0.08 away it is untouched.
    float cracks = std::fabs(fbm(x, y, 256, 3, 3, 37) - 0.5f);
    return (0.55f + 0.45f * n) * (0.75f + 0.25f * smoothstep(0.0f, 0.08f, cracks));
  });
}

Image sand() {
  return greyDetail(128, [](int x, int y) {
    // Hashing the pixel itself, with no blending, gives grit one pixel in size over the soft
    // patches of the noise below.
    float grains = static_cast<float>(hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), 41) & 255u) / 255.0f;
    return 0.85f + 0.08f * fbm(x, y, 128, 4, 3, 43) + 0.07f * (grains - 0.5f);
  });
}

Image grass() {
  return greyDetail(128, [](int x, int y) {
    // Tripling y squeezes the noise in that direction, so its spots become short strokes along x.
    float blades = fbm(x, y * 3, 128, 16, 2, 47);
    return 0.7f + 0.2f * fbm(x, y, 128, 4, 4, 53) + 0.1f * blades;
  });
}

Image particle() {
  return whiteShape(64, [](float u, float v) {
    float d = std::sqrt(u * u + v * v);
    // In the corners d reaches about 1.39; without the clamp the negative value would be squared
    // into a visible alpha. Squaring makes the edge soft: halfway out the alpha is 0.25.
    float a = std::clamp(1 - d, 0.0f, 1.0f);
    return a * a;
  });
}

Image smoke() {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // The loop is written out because the noise wants pixel coordinates while the falloff wants
      // -1..1, and whiteShape passes only the latter.
      float u = (static_cast<float>(x) + 0.5f) / 32 - 1, v = (static_cast<float>(y) + 0.5f) / 32 - 1;
      float d = std::sqrt(u * u + v * v);
      float puff = 0.55f + 0.45f * fbm(x, y, 64, 4, 3, 59);
      float a = std::clamp((1 - d) * 1.4f, 0.0f, 1.0f) * puff;
      // The product can reach 1.3; the clamp in byte cuts it to a full core.
      put(img, x, y, 1, 1, 1, a * a * 1.3f);
    }
  return img;
}

Image spark() {
  return whiteShape(32, [](float u, float v) {
    float d = std::sqrt(u * u + v * v);
    // A faint halo reaches to d = 1, and a core adds 0.5 up to d = 0.25, then fades to nothing at
    // 0.5. Both halves of the choice give 0.5 at 0.25, so no step shows.
    return std::clamp(1 - d, 0.0f, 1.0f) * 0.5f + (d < 0.25f ? 0.5f : 0.5f * std::clamp((0.5f - d) * 4, 0.0f, 1.0f));
  });
}

Image raindrop() {
  return whiteShape(32, [](float u, float v) {
    // The streak ends at |u| = 0.4 and runs the whole height.
    float across = std::clamp(1 - std::fabs(u) * 2.5f, 0.0f, 1.0f);
    float along = std::clamp(1 - std::fabs(v), 0.0f, 1.0f);
    return across * std::sqrt(along) * 0.8f;
  });
}

Image snowflake() {
  return whiteShape(32, [](float u, float v) {
    float d = std::sqrt(u * u + v * v);
    return std::clamp(1.2f - d * 1.6f, 0.0f, 1.0f);
  });
}

Image ring() {
  return whiteShape(64, [](float u, float v) {
    float d = std::sqrt(u * u + v * v);
    // The band is brightest at 0.75 and gone at 0.55 and 0.95, so it closes before the picture's
    // edge.
    float band = 1 - std::fabs(d - 0.75f) / 0.2f;
    return std::clamp(band, 0.0f, 1.0f);
  });
}

Image foam() {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float u = (static_cast<float>(x) + 0.5f) / 32 - 1, v = (static_cast<float>(y) + 0.5f) / 32 - 1;
      float d = std::sqrt(u * u + v * v);
      // Only noise above 0.45 counts, which turns soft noise into separate blobs; the 0.3 below
      // keeps a thin film between them.
      float bubbles = smoothstep(0.45f, 0.7f, fbm(x, y, 64, 8, 3, 61));
      put(img, x, y, 1, 1, 1, std::clamp(1 - d, 0.0f, 1.0f) * (0.3f + 0.7f * bubbles));
    }
  return img;
}

// Alpha of a ship's shape seen from above, the bow along +along.
float hullShape(float along, float side) {
  constexpr float halfLength = 0.42f, halfBeam = 0.11f;
  float t = along / halfLength;
  // Beyond the ends the roots below would take negative numbers and give NaN.
  if (t > 1 || t < -1) return 0;
  // Both curves give the full beam at t = 0, so they join smoothly. The bow narrows early (66% at
  // t = 0.5) while the stern stays blunt (97% at t = -0.5).
  float beam = t > 0 ? halfBeam * std::pow(1 - t, 0.6f) : halfBeam * std::sqrt(1 - t * t * t * t);
  float hull = smoothstep(beam + 0.015f, beam - 0.015f, std::fabs(side));
  // The sails throw a paler, wider shadow across the middle of the ship.
  float sails = 0.0f;
  for (float mast : {-0.18f, 0.05f, 0.25f}) {
    float d = std::fabs(along - mast);
    sails = std::max(sails, smoothstep(0.05f, 0.02f, d) * smoothstep(0.24f, 0.2f, std::fabs(side)) * 0.5f);
  }
  return std::max(hull, sails);
}

// Hull and sails stay within 0.42 of a tile's centre along the ship and 0.24 across it, so at any
// heading they fit the tile and do not spill into a neighbour.
Image shadowSheet() {
  constexpr int tile = 64, tiles = 6, size = tile * tiles;
  Image img(size, size);
  for (int row = 0; row < tiles; ++row)      // counted from the bottom of the texture
    for (int col = 0; col < tiles; ++col) {
      int g = 6 * row + 5 - col;
      // The modulo makes g = 0 count as 0 instead of 36: g = 0 gives 5 degrees, g = 1 gives 355
      // and g = 35 gives 15.
      float heading = static_cast<float>((36 - g) % 36) * 10.0f + 5.0f;
      float h = heading * kPi / 180.0f;
      // On the plane (held at yaw 90) u runs along world -Z and v along world +X, so a bow
      // heading h points along (-cos h, sin h) in (u, v).
      float bowU = -std::cos(h), bowV = std::sin(h);
      for (int y = 0; y < tile; ++y)
        for (int x = 0; x < tile; ++x) {
          float u = (static_cast<float>(x) + 0.5f) / tile - 0.5f;
          float v = 0.5f - (static_cast<float>(y) + 0.5f) / tile;  // image rows run down
          float along = u * bowU + v * bowV;
          // `side` is measured along the bow direction turned by a quarter, so the pair is a pure
          // rotation of (u, v) and the ship keeps its size.
          float side = -u * bowV + v * bowU;
          // Tile rows count from the bottom but image rows from the top, so row 0 is written to
          // pixel rows 320 to 383.
          int ix = col * tile + x, iy = (tiles - 1 - row) * tile + y;
          put(img, ix, iy, 0, 0, 0, hullShape(along, side));
        }
    }
  return img;
}

struct Named {
  std::string_view name;
  Image (*make)();
};

// The size must match the entries: one too small does not compile, one too large leaves an entry
// with a null function.
constexpr std::array<Named, 15> kTextures{{
    {"checker", checker},     {"noise", noise},         {"wood", wood},       {"sailcloth", sailcloth},
    {"rock", rock},           {"sand", sand},           {"grass", grass},     {"particle", particle},
    {"smoke", smoke},         {"spark", spark},         {"raindrop", raindrop}, {"snowflake", snowflake},
    {"ring", ring},           {"foam", foam},           {"shadow_sheet", shadowSheet},
}};

}  // namespace

Image makeProceduralTexture(std::string_view name) {
  // The picture is painted afresh on each call, so a caller that needs it again should keep it.
  for (const Named& n : kTextures)
    if (n.name == name) return n.make();
  return {};
}

}  // namespace client
