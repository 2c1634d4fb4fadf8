#include "game/match/MapIsland.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/Mathf.h"

namespace game {

namespace {

using engine::Color;
using engine::Vector3;

constexpr int kCells = 64;          // grid cells along each side of the island's square
constexpr float kSkirt = 6.0f;      // how far below the water the land ends
constexpr float kOutlineFray = 0.3f;  // how far in a rough outline may bite, as a part of the radius
constexpr float kSlopeBumps = 0.45f;  // how much the slopes rise and fall with the roughness

// A well-mixed 32-bit hash of a lattice point.
std::uint32_t hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

// -1..1 at a lattice point.
float lattice(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  return static_cast<float>(hash(x, y, seed) & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu) * 2.0f - 1.0f;
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Smooth value noise, -1..1.
float valueNoise(float x, float y, std::uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
  const float tx = smooth(x - fx), ty = smooth(y - fy);
  const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
  const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Four octaves of value noise, about -1..1.
float fractalNoise(float x, float y, std::uint32_t seed) {
  float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
  for (int octave = 0; octave < 4; ++octave) {
    sum += amplitude * valueNoise(x, y, seed + static_cast<std::uint32_t>(octave) * 1013u);
    norm += amplitude;
    amplitude *= 0.5f;
    x *= 2.0f;
    y *= 2.0f;
  }
  return sum / norm;
}

// -1..1 around the island: a few waves of seeded phase, so the outline closes on itself.
float outlineNoise(float angle, std::uint32_t seed) {
  float sum = 0.0f, norm = 0.0f;
  for (int k = 1; k <= 4; ++k) {
    const float phase = (lattice(k, 7, seed) + 1.0f) * engine::Mathf::PI;
    const float amplitude = 1.0f / static_cast<float>(k);
    sum += amplitude * std::sin(static_cast<float>(k + 1) * angle + phase);
    norm += amplitude;
  }
  return sum / norm;
}

// The land before it is scaled to its peak: 1 + bumps at the centre, 0 at the outline.
float rawHeight(const IslandShape& s, float x, float z) {
  const float d = std::hypot(x, z);
  const float edge = s.radius * (1.0f - s.roughness * kOutlineFray * (0.5f + 0.5f * outlineNoise(std::atan2(z, x), s.seed)));
  const float t = d / edge;
  if (t >= 1.0f) return 0.0f;
  const float profile = std::pow(1.0f - t * t, 1.5f);
  const float scale = 0.45f * s.radius;
  return profile * (1.0f + s.roughness * kSlopeBumps * fractalNoise(x / scale, z / scale, s.seed));
}

float smoothStep(float from, float to, float v) { return smooth(engine::Mathf::Clamp01((v - from) / (to - from))); }

Color landColour(const LandColours& c, float y, float peak, float upness) {
  const float sandTop = std::min(2.5f, 0.3f * peak);
  const float grass = smoothStep(sandTop, sandTop + 3.0f, y);
  const float rockByHeight = smoothStep(0.55f * peak, 0.75f * peak, y);
  const float rockBySlope = y > sandTop ? smoothStep(0.8f, 0.6f, upness) : 0.0f;
  return Color::Lerp(Color::Lerp(c.sand, c.grass, grass), c.rock, std::max(rockByHeight, rockBySlope));
}

}  // namespace

IslandMeshes buildIslandMeshes(const IslandShape& shape, const LandColours& colours) {
  constexpr int n = kCells + 1;
  const float step = 2.0f * shape.radius / kCells;

  std::vector<float> raw(n * n);
  float highest = 0.0f;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      raw[j * n + i] = rawHeight(shape, -shape.radius + i * step, -shape.radius + j * step);
      highest = std::max(highest, raw[j * n + i]);
    }
  // Scaled so that the highest point is the peak and the outline lies at the skirt's depth.
  const float scale = highest > 0.0f ? (shape.height + kSkirt) / highest : 0.0f;

  // Only the grid cells that hold land; vertices numbered as they are first used.
  std::vector<int> index(n * n, -1);
  std::vector<Vector3> vertices;
  std::vector<std::uint32_t> triangles;
  auto vertex = [&](int i, int j) {
    int& k = index[j * n + i];
    if (k < 0) {
      k = static_cast<int>(vertices.size());
      vertices.push_back({-shape.radius + i * step, raw[j * n + i] * scale - kSkirt, -shape.radius + j * step});
    }
    return static_cast<std::uint32_t>(k);
  };
  for (int j = 0; j < kCells; ++j)
    for (int i = 0; i < kCells; ++i) {
      if (raw[j * n + i] <= 0 && raw[j * n + i + 1] <= 0 && raw[(j + 1) * n + i] <= 0 && raw[(j + 1) * n + i + 1] <= 0)
        continue;  // a cell of flat sea floor
      // Clockwise seen from above: the faces look up.
      const std::uint32_t a = vertex(i, j), b = vertex(i, j + 1), c = vertex(i + 1, j), d = vertex(i + 1, j + 1);
      triangles.insert(triangles.end(), {a, b, c, c, b, d});
    }

  auto mesh = std::make_shared<engine::Mesh>("Island");
  mesh->SetVertices(vertices);
  mesh->SetTriangles(triangles);
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  std::vector<Color> tint(vertices.size());
  for (std::size_t v = 0; v < vertices.size(); ++v)
    tint[v] = landColour(colours, vertices[v].y, shape.height, mesh->normals()[v].y);
  mesh->SetColors(tint);

  auto surface = std::make_shared<engine::TriangleMesh>();
  surface->vertices = std::move(vertices);
  surface->triangles.assign(triangles.begin(), triangles.end());
  return {std::move(mesh), std::move(surface)};
}

}  // namespace game
