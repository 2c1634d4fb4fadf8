/*
 * Draws the UI's pictures from formulas and packs them into one 1024 by 1024 RGBA image. The
 * constructor does it all: most pictures come from shape(), which evaluates a function at each
 * pixel centre, while drops() writes its pixels itself, and add() copies each result into the
 * atlas and records its place. Distances that are negative inside a shape go through smoothstep to
 * become soft alpha edges. The noise is a fixed hash, so the pictures come out the same on each
 * run.
 */
#include "client/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace client {
namespace {

constexpr int kAtlasSize = 1024;
constexpr int kPadding = 2;

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The edges may be given in falling order: smoothstep(1.05, 0.9, d) is 1 for d up to 0.9 and 0
// from 1.05 on. They must differ, since their difference is the divisor.
float smoothstep(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float hash01(int x, int y, int seed) {
  // Unsigned arithmetic wraps by definition, so overflow is simply part of the mixing. The low 16
  // bits over 65535 then give 0 to 1, both ends included.
  auto h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
           static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// fn(u, v) with u, v in -1..1 (v up) -> {grey, alpha}
template <class Fn>
Image shape(int size, Fn fn) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Sampled at the pixel's centre: with size 64, column 0 has u = -0.984 and row 0, the top
      // one, has v = +0.984.
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float v = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2;
      auto [grey, alpha] = fn(u, v);
      std::uint8_t* p = img.at(x, y);
      p[0] = p[1] = p[2] = byte(grey);
      p[3] = byte(alpha);
    }
  return img;
}

struct GreyAlpha {
  float grey;
  float alpha;
};

// Coverage of a disc of radius r with an edge about one pixel wide.
float disc(float d, float r, float pixel) { return smoothstep(r + pixel, r - pixel, d); }

float roundedBox(float u, float v, float radius) {
  // Distance to a box of half size 1 with rounded corners.
  float qx = std::fabs(u) - (1 - radius), qy = std::fabs(v) - (1 - radius);
  float outside = std::sqrt(std::max(qx, 0.0f) * std::max(qx, 0.0f) + std::max(qy, 0.0f) * std::max(qy, 0.0f));
  // With radius 0.5 the centre gives -1, the middle of a side (1, 0) gives 0, and the corner (1,
  // 1) gives 0.207, which is outside the rounding.
  return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

Image drops() {
  Image img(256, 256);
  for (int i = 0; i < 60; ++i) {
    float cx = hash01(i, 1, 3) * 256, cy = hash01(i, 2, 3) * 256, r = 3 + hash01(i, 3, 3) * 9;
    for (int y = std::max(0, static_cast<int>(cy - r - 2)); y < std::min(256, static_cast<int>(cy + r + 2)); ++y)
      for (int x = std::max(0, static_cast<int>(cx - r - 2)); x < std::min(256, static_cast<int>(cx + r + 2)); ++x) {
        float dx = (static_cast<float>(x) - cx) / r, dy = (static_cast<float>(y) - cy) / r;
        float d = std::sqrt(dx * dx + dy * dy);
        float a = smoothstep(1.05f, 0.9f, d) * 0.55f;
        // A bright rim at the lower right, a highlight at the upper left.
        float light = 0.75f + 0.25f * std::clamp(dx + dy, -1.0f, 1.0f) + (d < 0.35f && dx < 0 && dy < 0 ? 0.3f : 0.0f);
        std::uint8_t* p = img.at(x, y);
        // Where drops overlap, the more opaque one takes the whole pixel, so the grey of one drop
        // is not paired with the alpha of another.
        if (a > p[3] / 255.0f) {
          p[0] = p[1] = p[2] = byte(light);
          p[3] = byte(a);
        }
      }
  }
  return img;
}

// Distance from (u, v) to the segment a-b.
float segment(float u, float v, float ax, float ay, float bx, float by) {
  float px = u - ax, py = v - ay, dx = bx - ax, dy = by - ay;
  float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t);
}

// A hand pointing up with its index finger, outlined so it shows on sea and sky alike.
Image hand() {
  const float px = 2.0f / 128;
  return shape(128, [px](float u, float v) {
    float finger = segment(u, v, -0.1f, -0.2f, -0.1f, 0.78f) - 0.14f;
    float thumb = segment(u, v, -0.32f, -0.4f, -0.6f, -0.05f) - 0.12f;
    float palm = segment(u, v, -0.05f, -0.5f, 0.22f, -0.45f) - 0.36f;
    // The nearest part decides, which joins the three capsules into one shape without lines where
    // they overlap. The outer 0.07, about 4.5 pixels, is dark and the rest light.
    float d = std::min({finger, thumb, palm});
    return GreyAlpha{d > -0.07f ? 0.15f : 0.97f, smoothstep(px, -px, d)};
  });
}

Image frost() {
  return shape(256, [](float u, float v) {
    float edge = std::max(std::fabs(u), std::fabs(v));
    int x = static_cast<int>((u + 1) * 128), y = static_cast<int>((v + 1) * 128);
    // Noise in blocks of 3 pixels and in single pixels, in equal parts, shifts the frost's border
    // by up to 0.125 either way. Below an edge value of 0.425 the picture stays clear.
    float crystals = hash01(x / 3, y / 3, 7) * 0.5f + hash01(x, y, 9) * 0.5f;
    float a = smoothstep(0.55f, 1.0f, edge + (crystals - 0.5f) * 0.25f);
    return GreyAlpha{0.92f + 0.08f * crystals, a * 0.85f};
  });
}

}  // namespace

SpriteAtlas::SpriteAtlas() : image_(kAtlasSize, kAtlasSize) {
  Image white(8, 8);
  std::fill(white.rgba.begin(), white.rgba.end(), std::uint8_t{255});
  // Has to be the first sprite added, because white() returns the front of the list.
  add("white", white, 0);

  const float px128 = 2.0f / 128, px64 = 2.0f / 64;
  add("circle", shape(128, [&](float u, float v) { return GreyAlpha{1, disc(std::sqrt(u * u + v * v), 0.97f, px128)}; }), 0);
  add("ring", shape(128, [&](float u, float v) {
        float d = std::sqrt(u * u + v * v);
        return GreyAlpha{1, disc(d, 0.97f, px128) * (1 - disc(d, 0.8f, px128))};
      }), 0);
  add("knob", shape(64, [&](float u, float v) {
        float d = std::sqrt(u * u + v * v);
        return GreyAlpha{0.8f + 0.2f * v, disc(d, 0.95f, px64)};
      }), 0);
  add("crosshair", shape(128, [&](float u, float v) {
        float d = std::sqrt(u * u + v * v);
        float circle = disc(d, 0.62f, px128) * (1 - disc(d, 0.54f, px128));
        bool onArm = (std::fabs(u) < 0.03f && std::fabs(v) > 0.2f && std::fabs(v) < 0.95f) ||
                     (std::fabs(v) < 0.03f && std::fabs(u) > 0.2f && std::fabs(u) < 0.95f);
        return GreyAlpha{1, std::max(circle, onArm ? 1.0f : 0.0f)};
      }), 0);
  add("arrow", shape(64, [&](float u, float v) {
        bool head = v > 0 && std::fabs(u) < (1 - v) * 0.9f;
        bool shaft = v <= 0 && v > -0.9f && std::fabs(u) < 0.3f;
        return GreyAlpha{1, head || shaft ? 1.0f : 0.0f};
      }), 0);
  // A radius of 0.5 is 16 of the 64 pixels (half the size is 32), so the rounded corner just fits
  // the border of 16 and stretching the middle does not distort it.
  add("rounded", shape(64, [&](float u, float v) { return GreyAlpha{1, smoothstep(px64, -px64, roundedBox(u, v, 0.5f))}; }), 16);
  add("panel", shape(64, [&](float u, float v) {
        float d = roundedBox(u, v, 0.5f);
        float rim = smoothstep(-0.12f, -0.06f, d);
        return GreyAlpha{0.85f + 0.1f * v + 0.15f * rim, smoothstep(px64, -px64, d)};
      }), 16);
  add("button", shape(64, [&](float u, float v) {
        float d = roundedBox(u, v, 0.45f);
        float bevel = smoothstep(-0.15f, -0.02f, d);
        float grey = 0.82f + 0.18f * (v * 0.5f + 0.5f) - 0.2f * bevel * (v < 0 ? 1.0f : 0.0f);
        return GreyAlpha{grey, smoothstep(px64, -px64, d)};
      }), 16);
  add("gradient", shape(64, [](float, float v) { return GreyAlpha{1, 0.5f - 0.5f * v}; }), 0);
  add("drops", drops(), 0);
  add("frost", frost(), 0);
  add("hand", hand(), 0);
}

void SpriteAtlas::add(std::string name, const Image& picture, float border) {
  // The pictures up to "gradient" fill the first shelf to x = 796. "drops" would need 796 + 256 +
  // 2 = 1054, so it opens a new shelf at y = 128 + 2 = 130. The pictures must fit the atlas in
  // height; as listed they end at row 386.
  if (shelfX_ + picture.width + kPadding > kAtlasSize) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + kPadding;
    shelfHeight_ = 0;
  }
  int x0 = shelfX_, y0 = shelfY_;
  for (int y = 0; y < picture.height; ++y)
    std::copy_n(picture.at(0, y), picture.width * 4, image_.at(x0, y0 + y));
  shelfX_ += picture.width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, picture.height);

  // Half a texel in, so that filtering never reaches a neighbour. The atlas is uploaded
  // bottom row first, so image row y is at v = 1 - y / size.
  const float size = kAtlasSize;
  Sprite s;
  s.name = std::move(name);
  s.u0 = (static_cast<float>(x0) + 0.5f) / size;
  s.u1 = (static_cast<float>(x0 + picture.width) - 0.5f) / size;
  s.v1 = 1 - (static_cast<float>(y0) + 0.5f) / size;
  s.v0 = 1 - (static_cast<float>(y0 + picture.height) - 0.5f) / size;
  s.width = picture.width;
  s.height = picture.height;
  s.border = border;
  sprites_.push_back(std::move(s));
}

const Sprite* SpriteAtlas::find(std::string_view name) const {
  for (const Sprite& s : sprites_)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace client
