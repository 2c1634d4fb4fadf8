#pragma once
// The object layers of the game's scenes and the masks built from them. A collider's layer
// is its object's; queries take a mask of the layers they may hit.
#include <cstdint>

namespace game::Layers {

inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Mountains = 8;   // islands and mountains: land that sinks a ship
inline constexpr int Ship = 9;        // hull colliders
inline constexpr int Projectile = 10; // cannonballs and harpoons (they cast, nothing casts at them)
inline constexpr int Effects = 11;    // particles, wreck parts in the air, markers

constexpr std::uint32_t mask(int layer) { return 1u << layer; }
inline constexpr std::uint32_t Everything = 0xffffffffu;
// What the default layers of a query are: everything but what ignores casts.
inline constexpr std::uint32_t DefaultRaycastLayers = Everything & ~mask(IgnoreRaycast);

}  // namespace game::Layers
