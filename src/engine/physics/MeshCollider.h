#pragma once
// A triangle mesh in the object's local units: an island. Meant for static land and for
// objects moved by their transform; on a body that the physics moves (a non-kinematic
// Rigidbody) it collides as the convex hull of its vertices.
//
// A mesh that is not valid (see TriangleMesh::IsValid) is refused with a logged error and
// the collider keeps the mesh it had.
#include <memory>

#include "engine/physics/Collider.h"
#include "engine/physics/TriangleMesh.h"

namespace engine {

class MeshCollider final : public Collider {
 public:
  MeshCollider() = default;
  explicit MeshCollider(TriangleMesh mesh);

  ColliderKind kind() const override { return ColliderKind::Mesh; }

  // Shared, so that copies of an island (and the world's shape of it) need no copy of the arrays.
  const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
  bool setMesh(TriangleMesh mesh);
  bool setMesh(std::shared_ptr<const TriangleMesh> mesh);

 private:
  std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace engine
