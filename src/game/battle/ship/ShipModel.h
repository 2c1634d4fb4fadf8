#pragma once
// The look of a ship class, made by code from its look numbers: hull, deck, rigging (masts
// and yards, or the funnels and superstructure of an ironclad), sails and trim, each a
// shared mesh with a material of the class's colours. Made once per device and class, and
// shared by every ship of the class through MeshFilter::setSharedMesh.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Device.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/battle/ship/ShipClass.h"

namespace game {

struct ShipModel {
  struct Part {
    std::string name;  // "Hull", "Deck", "Rigging", "Sails", "Trim"
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;
  };
  std::vector<Part> parts;
  float mastHeight = 0.0f;  // top of the highest mast above the water

  int triangleCount() const;
};

// The model of a class, built from its numbers.
ShipModel buildShipModel(const ShipClass& ship);

// This device's model of the class, made on first use.
const ShipModel& shipModelOf(engine::Device& device, const ShipClass& ship);

}  // namespace game
