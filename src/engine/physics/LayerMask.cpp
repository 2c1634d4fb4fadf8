/*
 * Matches five exact, case-sensitive names; the -1 for other names gives an empty mask in
 * LayerMask::Of.
 */
#include "engine/physics/LayerMask.h"

namespace engine::Layers {

int NameToLayer(std::string_view name) {
  if (name == "Default") return Default;
  if (name == "TransparentFX") return TransparentFX;
  if (name == "Ignore Raycast") return IgnoreRaycast;
  if (name == "Water") return Water;
  if (name == "UI") return UI;
  return -1;
}

}  // namespace engine::Layers
