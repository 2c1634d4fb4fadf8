#pragma once
// One map of the battle rotation as the battle map uses it: the name of its content (the
// template that builds it, also the name of the built map object), the look of the water
// on it, its sky and its ambient light.
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace game {

struct Map {
  std::string MapName;
  std::shared_ptr<engine::Material> WaterMaterial;
  std::shared_ptr<engine::Material> SkyBoxMaterial;
  engine::Color AmbientColor;
};

}  // namespace game
