#pragma once
// The textures the renderer makes by code, by the names materials and particle looks use.
// Surface textures are light grey detail (the material's colour gives the hue), so one
// "wood" serves a dark hull and a pale deck alike:
//   "checker", "noise", "wood", "sailcloth", "rock", "sand", "grass"
// Particle looks, white with their shape in alpha (the particle colours tint them):
//   "particle" (soft dot, the default), "smoke", "spark", "raindrop", "snowflake", "ring",
//   "foam"
// "shadow_sheet": 6 x 6 dark ship shapes, one per 10 degrees of heading, for the flat
// shadow plane under a ship seen from above at a fixed yaw of 90 degrees. Tile (column c,
// row r counted from the bottom) is image g = 6 r + 5 - c (g = 36 wraps to row 0) and shows
// a ship heading (36 - g) x 10 degrees, the plane's u running along its local +X and v along
// its local +Z.
#include <string_view>

#include "client/Image.h"

namespace client {

// The image for a name; empty for a name that is not made here.
Image makeProceduralTexture(std::string_view name);

}  // namespace client
