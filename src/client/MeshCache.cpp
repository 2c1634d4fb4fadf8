/*
 * Keeps vertex arrays and buffers in step with engine meshes, in entries keyed by mesh address.
 * get() compares the version numbers stored at the last upload with the mesh's own and calls
 * upload() on a difference. It also stamps the entry with the frame number, by which prune() later
 * erases it, so both must be given the same rising frame count. Uploading needs a current GL
 * context.
 */
#include "client/MeshCache.h"

#include <algorithm>
#include <cstddef>

namespace client {
namespace {

constexpr std::uint64_t kUnusedFrames = 600;

std::uint64_t vertexChannelsVersion(const engine::Mesh& m) {
  using engine::MeshChannel;
  return std::max({m.version(MeshChannel::Vertices), m.version(MeshChannel::Normals), m.version(MeshChannel::Uv),
                   m.version(MeshChannel::Colors)});
}

// Adding a half rounds to the nearest step: 0.5 becomes 128, and 1 becomes 255.5, which the cast
// cuts to 255.
std::uint8_t unorm(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

const GpuMesh* MeshCache::get(const std::shared_ptr<engine::Mesh>& mesh, std::uint64_t frame) {
  if (!mesh) return nullptr;
  GpuMesh& gpu = meshes_[mesh.get()];
  if (gpu.source.lock() != mesh) {
    // A new mesh, or a new one where a freed one used to be.
    gpu = GpuMesh{};
    gpu.source = mesh;
  }
  gpu.lastUsedFrame = frame;
  const engine::Mesh& m = *mesh;
  std::uint64_t triangles = m.version(engine::MeshChannel::Triangles);
  bool verticesChanged = vertexChannelsVersion(m) != gpu.vertexVersion;
  bool trianglesChanged = triangles != gpu.triangleVersion;
  // Stored versions start at 0, so a missing vertex array is tested too: a mesh still at version 0
  // would otherwise pass as uploaded.
  if (!gpu.vertexArray || verticesChanged || trianglesChanged) upload(gpu, m);
  return gpu.indexCount > 0 ? &gpu : nullptr;
}

void MeshCache::upload(GpuMesh& gpu, const engine::Mesh& m) {
  ++uploads_;
  const bool fresh = !gpu.vertexArray;
  if (fresh) {
    gpu.vertexArray = GlObject::make(GlKind::VertexArray);
    gpu.vertices = GlObject::make(GlKind::Buffer);
    gpu.indices = GlObject::make(GlKind::Buffer);
    // The vertex array remembers the index buffer and each attribute's source buffer. Both are
    // therefore bound before the attributes are set, and later uploads reach the index buffer by
    // binding the vertex array alone.
    glBindVertexArray(gpu.vertexArray.id());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.id());
    auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  } else {
    glBindVertexArray(gpu.vertexArray.id());
  }

  const auto& pos = m.vertices();
  const auto& tris = m.triangles();
  const std::uint64_t triangles = m.version(engine::MeshChannel::Triangles);
  const bool needNormals = m.normals().size() != pos.size();
  const bool verticesChanged = vertexChannelsVersion(m) != gpu.vertexVersion || fresh;
  // Made normals follow the triangles too.
  if (verticesChanged || (needNormals && triangles != gpu.triangleVersion)) {
    const auto* normals = &m.normals();
    if (needNormals) {
      normals_.assign(pos.size(), engine::Vector3::zero());
      for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        std::uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
        // Left unnormalised, the cross product is as long as twice the triangle's area, so larger
        // faces pull shared normals harder: a right triangle with legs 1 and 1 adds length 1, one
        // with legs 2 and 3 adds 6.
        engine::Vector3 n = engine::Vector3::Cross(pos[b] - pos[a], pos[c] - pos[a]);
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
      }
      for (auto& n : normals_) n = n.normalized();
      normals = &normals_;
    }
    const bool hasUv = m.uv().size() == pos.size();
    const bool hasColors = m.colors().size() == pos.size();
    scratch_.resize(pos.size());
    // Starting from the first vertex, not zero, keeps the origin out of the box of a mesh that
    // lies away from it.
    engine::Vector3 lo = pos.empty() ? engine::Vector3::zero() : pos.front(), hi = lo;
    for (std::size_t i = 0; i < pos.size(); ++i) {
      Vertex& v = scratch_[i];
      const engine::Vector3& p = pos[i];
      const engine::Vector3& n = (*normals)[i];
      v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
      v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
      v.uv[0] = hasUv ? m.uv()[i].x : 0.0f;
      v.uv[1] = hasUv ? m.uv()[i].y : 0.0f;
      engine::Color c = hasColors ? m.colors()[i] : engine::Color::white();
      v.color[0] = unorm(c.r), v.color[1] = unorm(c.g), v.color[2] = unorm(c.b), v.color[3] = unorm(c.a);
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    gpu.bounds = engine::Bounds::FromMinMax(lo, hi);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices.id());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(Vertex)), scratch_.data(), GL_DYNAMIC_DRAW);
    gpu.vertexVersion = vertexChannelsVersion(m);
  }
  if (triangles != gpu.triangleVersion || fresh) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(tris.size() * sizeof(std::uint32_t)), tris.data(), GL_DYNAMIC_DRAW);
    // Stored only now, since the test for made normals above still needed the old version.
    gpu.triangleVersion = triangles;
  }
  // Indices may outlive a shrunk vertex array until the game sets both; draw none then.
  bool inRange = std::all_of(tris.begin(), tris.end(), [n = pos.size()](std::uint32_t i) { return i < n; });
  // Recounted on every upload, because a change of vertices alone can bring indices in or out of
  // range: index 5 with 4 vertices gives 0, with 6 the full count.
  gpu.indexCount = inRange ? static_cast<GLsizei>(tris.size()) : 0;
  glBindVertexArray(0);
}

void MeshCache::prune(std::uint64_t frame) {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // Last used in frame 100, a copy stays through 700 and goes at 701. Adding to the stamp avoids
    // subtracting below zero in the first 600 frames.
    bool unused = it->second.lastUsedFrame + kUnusedFrames < frame;
    if (it->second.source.expired() || unused)
      it = meshes_.erase(it);
    else
      ++it;
  }
}

}  // namespace client
