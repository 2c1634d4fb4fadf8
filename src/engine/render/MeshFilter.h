#pragma once
// Holds the mesh that the MeshRenderer on the same object draws. Meshes are shared: many
// ships of one class draw the same hull.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter final : public Component {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }
  // The mesh to edit; a filter without one gets an empty mesh of its own.
  Mesh& mesh() {
    if (!mesh_) mesh_ = std::make_shared<Mesh>();
    return *mesh_;
  }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
