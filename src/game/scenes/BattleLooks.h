#pragma once
// The small shared looks of the battle, made once per device: barrels, balls, harpoons, the
// range ring, the steering flag, wreck parts, and their materials.
#include <memory>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace game {

struct BattleLooks {
  std::shared_ptr<engine::Mesh> barrel, ball, harpoon, rangeRing, flag, wreck, debris, sea, popup;
  std::shared_ptr<engine::Material> iron, brass, ringMaterial, flagMaterial, wood, seaMaterial;

  static const BattleLooks& of(engine::Device& device);
};

// A child of `parent` named `name` that draws `mesh` with `material`.
engine::GameObject& addLook(engine::GameObject& parent, const char* name, const std::shared_ptr<engine::Mesh>& mesh,
                            const std::shared_ptr<engine::Material>& material);

}  // namespace game
