#pragma once
// A triangle mesh as plain arrays: the shape of an island for its collider and for the
// navigation bake. Triangles are index triples into the vertices.
#include <string>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/math/Bounds.h"

namespace engine {

struct TriangleMesh {
  std::vector<Vector3> vertices;
  std::vector<int> triangles;

  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
  bool empty() const { return triangles.empty(); }
  // True when the triangle list is whole triples of indices inside the vertex array and every
  // vertex is a finite number; otherwise false with the reason in `error`.
  bool IsValid(std::string* error = nullptr) const;
  // The same mesh with every vertex moved by `m` (local to world, say).
  TriangleMesh Transformed(const Matrix4x4& m) const;
  // The box around every vertex; empty at the origin for a mesh without vertices.
  Bounds bounds() const;
};

}  // namespace engine
