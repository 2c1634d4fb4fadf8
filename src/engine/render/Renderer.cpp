/*
 * Gives a renderer its own material on first request, a default one when none was shared.
 */
#include "engine/render/Renderer.h"

namespace engine {

Material& Renderer::material() {
  if (!ownsMaterial_) {
    material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    ownsMaterial_ = true;
  }
  return *material_;
}

}  // namespace engine
