/*
 * Checks a mesh, then stores it as shared immutable data and reports the shape change; a refused
 * mesh changes nothing and returns false.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Device.h"

namespace engine {
namespace {

bool acceptable(const TriangleMesh& mesh) {
  std::string why;
  if (mesh.IsValid(&why)) return true;
  if (Device* d = Device::currentOrNull()) d->log().error("mesh collider: {}; the mesh is refused", why);
  return false;
}

}  // namespace

// The result is dropped, so a refused mesh leaves mesh_ null.
MeshCollider::MeshCollider(TriangleMesh mesh) { setMesh(std::move(mesh)); }

bool MeshCollider::setMesh(TriangleMesh mesh) {
  if (!acceptable(mesh)) return false;
  mesh_ = std::make_shared<const TriangleMesh>(std::move(mesh));
  shapeChanged();
  return true;
}

bool MeshCollider::setMesh(std::shared_ptr<const TriangleMesh> mesh) {
  // Null skips the check and clears the mesh.
  if (mesh && !acceptable(*mesh)) return false;
  mesh_ = std::move(mesh);
  shapeChanged();
  return true;
}

}  // namespace engine
