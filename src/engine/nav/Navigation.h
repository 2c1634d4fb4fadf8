#pragma once
// The device's current navigation mesh: device.local<Navigation>(). The map builder bakes
// it when it builds a map; agents plan on whatever mesh is current, and a new bake sends
// them all back to planning.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/nav/NavMesh.h"

namespace engine {

class Navigation {
 public:
  // Bakes the map's mesh and makes it current. False when the map gives no mesh: the reason
  // is logged (and put in `error` when asked for) and the current mesh stays as it was.
  bool Bake(const NavMeshSource& source, const NavMeshSettings& settings = {}, std::string* error = nullptr);
  void Clear();

  NavMesh* mesh() const { return mesh_.get(); }
  // Changes with every new mesh (or none), so an agent knows its path is of an old one.
  std::uint64_t generation() const { return generation_; }

 private:
  std::unique_ptr<NavMesh> mesh_;
  std::uint64_t generation_ = 0;
};

}  // namespace engine
