#pragma once
// Something that draws its object: a material and the shadow flags. A renderer draws while
// it is enabled and its object is active; switching it off (`setEnabled(false)`) hides the
// object's look without touching anything else.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Component {
 public:
  // The material as shared with other renderers.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void setSharedMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    ownsMaterial_ = false;
  }
  // This renderer's own material: the first call copies the shared one, so changing it
  // (a ship's shadow offset) changes only this renderer.
  Material& material();

  bool castShadows() const { return castShadows_; }
  void setCastShadows(bool on) { castShadows_ = on; }
  bool receiveShadows() const { return receiveShadows_; }
  void setReceiveShadows(bool on) { receiveShadows_ = on; }

 protected:
  Renderer() = default;

 private:
  std::shared_ptr<Material> material_;
  bool ownsMaterial_ = false;
  bool castShadows_ = true;
  bool receiveShadows_ = true;
};

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer final : public Renderer {};

}  // namespace engine
