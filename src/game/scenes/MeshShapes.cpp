/*
 * Cuts each shape into triangles that all pass through triangle(), which settles the winding and
 * appends three new vertices. No vertex is shared between triangles, so the normals that build()
 * has recalculated stay flat on each face. Shapes pile up in one builder, and build() leaves them
 * there, so more can be added and built again.
 */
#include "game/scenes/MeshShapes.h"

#include <cmath>

namespace game::shapes {

using engine::Quaternion;
using engine::Vector3;

// Only the sign of the dot product counts, so `outward` need not be unit length or exactly
// perpendicular. For a (0,0,0), b (1,0,0), c (0,0,1) and outward up, the cross product is (0,-1,0)
// and the dot -1, so b and c are swapped.
void MeshBuilder::triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
  // Clockwise seen from the front: (b - a) x (c - a) points to the front.
  if (Vector3::Dot(Vector3::Cross(b - a, c - a), outward) < 0.0f) std::swap(b, c);
  auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
  triangles_.insert(triangles_.end(), {base, base + 1, base + 2});
}

void MeshBuilder::quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
  // The corners must go round the edge in order, either way, because the cut runs from a to c.
  triangle(a, b, c, outward);
  triangle(a, c, d, outward);
}

void MeshBuilder::doubleQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
  // Each side gets its own vertices, since a shared set could carry only one of the two opposite
  // normals.
  Vector3 n = Vector3::Cross(b - a, c - a);
  quad(a, b, c, d, n);
  quad(a, b, c, d, -n);
}

void MeshBuilder::doubleTriangle(Vector3 a, Vector3 b, Vector3 c) {
  Vector3 n = Vector3::Cross(b - a, c - a);
  triangle(a, b, c, n);
  triangle(a, b, c, -n);
}

void MeshBuilder::box(Vector3 center, Vector3 size, Quaternion rotation) {
  Vector3 h = size * 0.5f;
  // Maps corner signs to a point of the turned box: with size (2, 4, 6), p(1, 1, 1) is (1, 2, 3)
  // from the center before the rotation.
  auto p = [&](float x, float y, float z) { return center + rotation * Vector3(x * h.x, y * h.y, z * h.z); };
  auto face = [&](Vector3 n, Vector3 a, Vector3 b, Vector3 c, Vector3 d) { quad(a, b, c, d, rotation * n); };
  face({0, 1, 0}, p(-1, 1, -1), p(1, 1, -1), p(1, 1, 1), p(-1, 1, 1));
  face({0, -1, 0}, p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1));
  face({1, 0, 0}, p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1));
  face({-1, 0, 0}, p(-1, -1, -1), p(-1, 1, -1), p(-1, 1, 1), p(-1, -1, 1));
  face({0, 0, 1}, p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1));
  face({0, 0, -1}, p(-1, -1, -1), p(1, -1, -1), p(1, 1, -1), p(-1, 1, -1));
}

void MeshBuilder::cylinder(Vector3 base, Vector3 axis, float length, float radius, int sides, float endRadius) {
  // A negative end radius means a straight prism. Zero is kept as it is and makes a cone.
  if (endRadius < 0.0f) endRadius = radius;
  axis = axis.normalized();
  // Two directions across the axis.
  Vector3 helper = std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right();
  // The helper changes for a nearly vertical axis, because the cross product of parallel vectors
  // is zero and gives no direction.
  Vector3 u = Vector3::Cross(axis, helper).normalized();
  Vector3 v = Vector3::Cross(axis, u).normalized();
  Vector3 top = base + axis * length;
  for (int i = 0; i < sides; ++i) {
    float a0 = 2.0f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
    float a1 = 2.0f * engine::Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(sides);
    Vector3 d0 = u * std::cos(a0) + v * std::sin(a0);
    Vector3 d1 = u * std::cos(a1) + v * std::sin(a1);
    Vector3 out = (d0 + d1) * 0.5f;
    Vector3 b0 = base + d0 * radius, b1 = base + d1 * radius;
    Vector3 t0 = top + d0 * endRadius, t1 = top + d1 * endRadius;
    if (endRadius > 0.0f)
      quad(b0, b1, t1, t0, out);
    else
      triangle(b0, b1, top, out);
    triangle(base, b0, b1, -axis);
    // A cone's end is a single point, so it gets no cap there.
    if (endRadius > 0.0f) triangle(top, t0, t1, axis);
  }
}

void MeshBuilder::sphere(Vector3 center, float radius, int rings, int segments) {
  auto point = [&](int r, int s) {
    float theta = engine::Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
    float phi = 2.0f * engine::Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
    return center + Vector3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)) * radius;
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      Vector3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
      Vector3 out = (a + b + c + d) * 0.25f - center;
      // At the poles two corners of the patch coincide, so one triangle is enough and the other
      // would have no area. With 4 rings and 6 segments that makes 6 + 24 + 6 = 36 triangles.
      if (r == 0)
        triangle(a, c, d, out);
      else if (r == rings - 1)
        triangle(a, b, c, out);
      else
        quad(a, b, c, d, out);
    }
}

void MeshBuilder::ring(float innerRadius, float outerRadius, int segments) {
  for (int i = 0; i < segments; ++i) {
    float a0 = 2.0f * engine::Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = 2.0f * engine::Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(segments);
    Vector3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
    quad(d0 * innerRadius, d1 * innerRadius, d1 * outerRadius, d0 * outerRadius, Vector3::up());
  }
}

std::shared_ptr<engine::Mesh> MeshBuilder::build(std::string name) const {
  auto mesh = std::make_shared<engine::Mesh>(std::move(name));
  mesh->SetVertices(vertices_);
  mesh->SetTriangles(triangles_);
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace game::shapes
