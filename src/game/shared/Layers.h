#pragma once
// The object layers of the game's scenes and the masks built from them. A collider's layer
// is its object's; queries take a mask of the layers they may hit.
#include <cstdint>

#include "engine/physics/LayerMask.h"

namespace game::Layers {

// The engine's own layers, under the same names here.
inline constexpr int Default = engine::Layers::Default;
inline constexpr int TransparentFX = engine::Layers::TransparentFX;
inline constexpr int IgnoreRaycast = engine::Layers::IgnoreRaycast;
inline constexpr int Water = engine::Layers::Water;
inline constexpr int UI = engine::Layers::UI;
// The game's own, from 8 up.
inline constexpr int Mountains = 8;   // islands and mountains: land that sinks a ship
inline constexpr int Ship = 9;        // hull colliders
inline constexpr int Projectile = 10; // cannonballs and harpoons (they cast, nothing casts at them)
inline constexpr int Effects = 11;    // particles, wreck parts in the air, markers

constexpr std::uint32_t mask(int layer) { return 1u << layer; }
inline constexpr std::uint32_t Everything = 0xffffffffu;
// What the default layers of a query are: everything but what ignores casts.
inline constexpr std::uint32_t DefaultRaycastLayers = Everything & ~mask(IgnoreRaycast);

}  // namespace game::Layers
