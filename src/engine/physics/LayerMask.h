#pragma once
// Layers and layer masks. An object's layer is a number 0..31; a mask is a bit set of layers
// that a query tests against.
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace engine {

// The layers every scene has; a game numbers its own from 8 up.
namespace Layers {
inline constexpr int Default = 0;
inline constexpr int TransparentFX = 1;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int Water = 4;
inline constexpr int UI = 5;
inline constexpr int Count = 32;

// The number of a built-in layer by its name ("Default", "Ignore Raycast", "Water", ...), or -1.
int NameToLayer(std::string_view name);
}  // namespace Layers

struct LayerMask {
  std::uint32_t value = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(std::uint32_t bits) : value(bits) {}

  static constexpr LayerMask Nothing() { return LayerMask(0u); }
  static constexpr LayerMask Everything() { return LayerMask(~0u); }
  // Every layer but "Ignore Raycast": what a query tests when it is given no mask.
  static constexpr LayerMask DefaultRaycastLayers() { return ~Of({Layers::IgnoreRaycast}); }
  // The mask of one layer; an out-of-range layer gives the empty mask.
  static constexpr LayerMask Of(int layer) {
    return layer >= 0 && layer < Layers::Count ? LayerMask(1u << layer) : Nothing();
  }
  static constexpr LayerMask Of(std::initializer_list<int> layers) {
    LayerMask m;
    for (int l : layers) m = m | Of(l);
    return m;
  }

  constexpr bool Contains(int layer) const { return (value & Of(layer).value) != 0; }

  constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
  constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
  constexpr LayerMask operator~() const { return LayerMask(~value); }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
