/*
 * Fills a mesh's arrays and derives its bounds and normals from them. Each setter copies its input
 * and then marks its channel through touch, which gives that channel the next version number.
 * Indices are checked only in SetTriangles, against the vertices present at that moment, so
 * vertices go in before triangles. Bounds belong to no channel, and recomputing them bumps no
 * version.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::SetVertices(const std::vector<Vector3>& v) {
  vertices_.assign(v.begin(), v.end());
  touch(MeshChannel::Vertices);
}

void Mesh::SetNormals(const std::vector<Vector3>& n) {
  normals_.assign(n.begin(), n.end());
  touch(MeshChannel::Normals);
}

void Mesh::SetUVs(const std::vector<Vector2>& uv) {
  uv_.assign(uv.begin(), uv.end());
  touch(MeshChannel::Uv);
}

void Mesh::SetColors(const std::vector<Color>& c) {
  colors_.assign(c.begin(), c.end());
  touch(MeshChannel::Colors);
}

bool Mesh::SetTriangles(const std::vector<std::uint32_t>& indices) {
  if (indices.size() % 3 != 0) return false;
  const auto count = static_cast<std::uint32_t>(vertices_.size());
  // With 4 vertices the highest index accepted is 3. Both checks come before the assignment, so a
  // refused call leaves the old triangles in place.
  if (std::any_of(indices.begin(), indices.end(), [count](std::uint32_t i) { return i >= count; })) return false;
  triangles_.assign(indices.begin(), indices.end());
  touch(MeshChannel::Triangles);
  return true;
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  colors_.clear();
  triangles_.clear();
  bounds_ = {};
  // Empty channels are marked too, so version() rises by five here.
  for (int c = 0; c < static_cast<int>(MeshChannel::Count); ++c) touch(static_cast<MeshChannel>(c));
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 lo = vertices_.front(), hi = vertices_.front();
  for (const Vector3& v : vertices_) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  normals_.assign(vertices_.size(), Vector3::zero());
  for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    std::uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    // Clockwise winding in a left-handed space: (b - a) x (c - a) points to the front.
    Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    // The cross product is added unnormalised because its length is twice the triangle's area:
    // legs of 2 and 3 at a right angle add a vector of length 6. That is the area weighting.
    normals_[a] += n;
    normals_[b] += n;
    normals_[c] += n;
  }
  for (Vector3& n : normals_) n = n.normalized();
  touch(MeshChannel::Normals);
}

}  // namespace engine
