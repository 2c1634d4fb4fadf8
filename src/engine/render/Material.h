#pragma once
// How a surface looks: which shader draws it, its colour, its texture (a name the renderer
// resolves: textures are made by code or loaded from data) and the texture's tiling.
// Shared by the renderers that use it; Renderer::material() gives a renderer its own copy.
//
// Named values the desktop renderer reads (an unset one takes the default in brackets):
//   Sky:      colours "_HorizonColor" [the colour lightened] and "_GroundColor" [the
//             horizon darkened]; `color` is the zenith.
//   Water:    colour "_DeepColor" [the colour darkened]; floats "_WaveHeight" [0.5 units],
//             "_WaveLength" [30 units], "_WaveSpeed" [1].
//   Particle: float "_Additive" (1: light that adds up, fire and sparks) [0: blended].
// Texture names the desktop renderer makes: "checker", "noise", "wood", "sailcloth", "rock",
// "sand", "grass" (light grey detail the colour tints); for particles "particle" (the
// default), "smoke", "spark", "raindrop", "snowflake", "ring", "foam"; and "shadow_sheet",
// the 6 x 6 headings of a ship's shadow (see client/ProceduralTextures.h).
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class ShaderKind { Lit, Unlit, Water, Sky, Particle, UI };

struct Material {
  // A new material of one colour, as most of the game's surfaces are.
  static std::shared_ptr<Material> Make(std::string name, ShaderKind shader, Color color, bool transparent = false) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->shader = shader;
    m->color = color;
    m->transparent = transparent;
    return m;
  }

  std::string name;
  ShaderKind shader = ShaderKind::Lit;
  Color color = Color::white();
  std::string mainTexture;                  // empty: no texture
  Vector2 mainTextureScale = Vector2::one();
  Vector2 mainTextureOffset = Vector2::zero();
  bool transparent = false;                 // drawn after the opaque surfaces, blended
  bool doubleSided = false;                 // seen from behind too (sails, ribbons)

  // Extra numbers a shader reads (wave height of the sea, say); 0 when never set.
  void SetFloat(std::string_view key, float value) {
    for (auto& [k, v] : floats_)
      if (k == key) {
        v = value;
        return;
      }
    floats_.emplace_back(std::string(key), value);
  }
  float GetFloat(std::string_view key) const { return GetFloat(key, 0.0f); }
  // The number under `key`, or `fallback` when never set.
  float GetFloat(std::string_view key, float fallback) const {
    for (const auto& [k, v] : floats_)
      if (k == key) return v;
    return fallback;
  }

  // Extra colours a shader reads (the horizon of a sky, say).
  void SetColor(std::string_view key, Color value) {
    for (auto& [k, v] : colors_)
      if (k == key) {
        v = value;
        return;
      }
    colors_.emplace_back(std::string(key), value);
  }
  // The colour under `key`, or `fallback` when never set.
  Color GetColor(std::string_view key, Color fallback) const {
    for (const auto& [k, v] : colors_)
      if (k == key) return v;
    return fallback;
  }

 private:
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, Color>> colors_;
};

}  // namespace engine
