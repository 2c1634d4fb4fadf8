/*
 * A bake lands in a local first, so a failed one leaves both mesh_ and generation_ untouched.
 */
#include "engine/nav/Navigation.h"

#include "engine/core/Device.h"

namespace engine {

bool Navigation::Bake(const NavMeshSource& source, const NavMeshSettings& settings, std::string* error) {
  std::string why;
  std::unique_ptr<NavMesh> baked = NavMesh::Bake(source, settings, why);
  if (!baked) {
    if (Device* d = Device::currentOrNull()) d->log().error("navigation: {}; the current mesh stays", why);
    if (error) *error = why;
    return false;
  }
  // The old mesh is destroyed here; pointers taken earlier from mesh() dangle.
  mesh_ = std::move(baked);
  ++generation_;
  return true;
}

void Navigation::Clear() {
  mesh_.reset();
  ++generation_;
}

}  // namespace engine
