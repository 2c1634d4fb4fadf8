#pragma once
// How a surface looks: which shader draws it, its colour, its texture (a name the renderer
// resolves: textures are made by code or loaded from data) and the texture's tiling.
// Shared by the renderers that use it; Renderer::material() gives a renderer its own copy.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class ShaderKind { Lit, Unlit, Water, Sky, Particle, UI };

struct Material {
  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  Color color = Color::white();
  std::string mainTexture;                  // empty: no texture
  Vector2 mainTextureScale = Vector2::one();
  Vector2 mainTextureOffset = Vector2::zero();
  bool transparent = false;                 // drawn after the opaque surfaces, blended

  // Extra numbers a shader reads (wave height of the sea, say); 0 when never set.
  void SetFloat(std::string_view key, float value) {
    for (auto& [k, v] : floats_)
      if (k == key) {
        v = value;
        return;
      }
    floats_.emplace_back(std::string(key), value);
  }
  float GetFloat(std::string_view key) const {
    for (const auto& [k, v] : floats_)
      if (k == key) return v;
    return 0.0f;
  }

 private:
  std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace engine
