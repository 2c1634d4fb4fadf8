#pragma once
// An editable mesh: vertex positions, normals, texture coordinates, colours and triangle
// indices. Game code rewrites it in place (the aim arcs change every frame); every change
// bumps a version number, per channel, so a renderer uploads only what changed.
//
// Setting an array of the same length as before reuses the mesh's storage: a mesh rewritten
// every frame allocates nothing. Bounds are not kept up to date by themselves: call
// RecalculateBounds after moving the vertices (as the game does).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/math/Bounds.h"

namespace engine {

enum class MeshChannel { Vertices, Normals, Uv, Colors, Triangles, Count };

class Mesh {
 public:
  explicit Mesh(std::string name = {}) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Color>& colors() const { return colors_; }
  // Three indices per triangle, clockwise seen from the front (left-handed).
  const std::vector<std::uint32_t>& triangles() const { return triangles_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  void SetVertices(const std::vector<Vector3>& v);
  void SetNormals(const std::vector<Vector3>& n);
  void SetUVs(const std::vector<Vector2>& uv);
  void SetColors(const std::vector<Color>& c);
  // False, and the mesh unchanged, when the count is not a multiple of three or an index
  // is past the vertices.
  bool SetTriangles(const std::vector<std::uint32_t>& indices);
  void Clear();

  const Bounds& bounds() const { return bounds_; }
  void setBounds(const Bounds& b) { bounds_ = b; }
  // The smallest box around the vertices (zero size at the origin for an empty mesh).
  void RecalculateBounds();
  // Smooth normals from the triangles, each face weighted by its area.
  void RecalculateNormals();

  // Bumped on every change of any channel.
  std::uint64_t version() const { return version_; }
  // The mesh's version when this channel last changed.
  std::uint64_t version(MeshChannel c) const { return channelVersions_[static_cast<int>(c)]; }

 private:
  void touch(MeshChannel c) { channelVersions_[static_cast<int>(c)] = ++version_; }

  std::string name_;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<std::uint32_t> triangles_;
  Bounds bounds_;
  std::uint64_t version_ = 0;
  std::uint64_t channelVersions_[static_cast<int>(MeshChannel::Count)] = {};
};

}  // namespace engine
