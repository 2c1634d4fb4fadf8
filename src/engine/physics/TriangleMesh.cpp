/*
 * Checks, moves and measures a mesh held as plain arrays. No method here checks the mesh for
 * another, so a caller that needs sound indices must call IsValid itself.
 */
#include "engine/physics/TriangleMesh.h"

#include <cmath>

namespace engine {

bool TriangleMesh::IsValid(std::string* error) const {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (triangles.size() % 3 != 0) return fail("the triangle list is not whole triples");
  const int n = static_cast<int>(vertices.size());
  for (int i : triangles)
    if (i < 0 || i >= n) return fail("a triangle index is outside the vertex list");
  for (const Vector3& v : vertices)
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return fail("a vertex is not a finite number");
  return true;
}

TriangleMesh TriangleMesh::Transformed(const Matrix4x4& m) const {
  TriangleMesh out;
  out.triangles = triangles;
  out.vertices.reserve(vertices.size());
  for (const Vector3& v : vertices) out.vertices.push_back(m.MultiplyPoint3x4(v));
  return out;
}

Bounds TriangleMesh::bounds() const {
  if (vertices.empty()) return {};
  // Starting from the first vertex keeps the origin out of the box: x values 5 and 7 give 5 to 7,
  // not 0 to 7.
  Bounds b{vertices.front(), {}};
  for (const Vector3& v : vertices) b.Encapsulate(v);
  return b;
}

}  // namespace engine
