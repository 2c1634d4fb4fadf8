#pragma once
// A navigation mesh baked with Recast from a map's sea and islands: the water a ship can sail,
// kept `agentRadius` away from land and from the edge of the sea. Paths on it are found with
// Detour. A map builder bakes one through Navigation (the device's current mesh).
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/nav/NavMeshSource.h"

namespace engine {

enum class NavMeshPathStatus {
  Complete,  // reaches the destination
  Partial,   // the destination cannot be reached; the path ends as near to it as the sea allows
  Invalid,   // no path: a start or a destination away from the mesh
};

namespace nav_detail {
struct DetourMesh;
}

class NavMesh {
 public:
  // Null, with the reason in `error`, when the source is not valid or leaves no sea to sail.
  static std::unique_ptr<NavMesh> Bake(const NavMeshSource& source, const NavMeshSettings& settings, std::string& error);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  const NavMeshSettings& settings() const { return settings_; }
  // The grid step the bake used.
  float cellSize() const { return cellSize_; }

  // The nearest point of the mesh to `position` within `maxDistance`; false when there is none.
  bool SamplePosition(Vector3 position, float maxDistance, Vector3& onMesh) const;
  // The corners of the shortest path from `from` to `to`, both ends included.
  NavMeshPathStatus CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const;

  // Internals for NavMeshAgent.
  nav_detail::DetourMesh& detour() const { return *detour_; }

 private:
  NavMesh(std::unique_ptr<nav_detail::DetourMesh> detour, NavMeshSettings settings, float cellSize);

  std::unique_ptr<nav_detail::DetourMesh> detour_;
  NavMeshSettings settings_;
  float cellSize_ = 0.0f;
};

}  // namespace engine
