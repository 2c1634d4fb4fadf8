#pragma once
// The GPU copies of the engine's meshes. A mesh is uploaded when first drawn and again only
// when one of its channels changed (the aim arcs every frame, a hull never); meshes shared
// by many renderers are uploaded once. Copies of meshes that are gone, or that nothing drew
// for a while, are let go.
//
// A mesh without normals gets smooth ones made here; one without colours is white, one
// without texture coordinates samples the texture's corner.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "client/Gl.h"
#include "engine/math/Bounds.h"
#include "engine/render/Mesh.h"

namespace client {

struct GpuMesh {
  GlObject vertexArray;
  GlObject vertices;
  GlObject indices;
  GLsizei indexCount = 0;
  engine::Bounds bounds;  // of the vertices, in the mesh's own space

  std::weak_ptr<engine::Mesh> source;
  std::uint64_t vertexVersion = 0;
  std::uint64_t triangleVersion = 0;
  std::uint64_t lastUsedFrame = 0;
};

class MeshCache {
 public:
  // The current GPU copy of the mesh; null for a mesh with nothing to draw.
  const GpuMesh* get(const std::shared_ptr<engine::Mesh>& mesh, std::uint64_t frame);
  // Lets go of copies whose mesh is gone or unused since `frame` minus a few seconds.
  void prune(std::uint64_t frame);
  std::size_t size() const { return meshes_.size(); }
  // Uploads so far, for the tests of "uploaded once".
  std::uint64_t uploads() const { return uploads_; }

 private:
  struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
  };

  void upload(GpuMesh& gpu, const engine::Mesh& mesh);

  std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
  std::vector<Vertex> scratch_;
  std::vector<engine::Vector3> normals_;
  std::uint64_t uploads_ = 0;
};

}  // namespace client
