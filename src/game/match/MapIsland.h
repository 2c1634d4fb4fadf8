#pragma once
// The land of one island, grown from its few numbers: a height field around the island's
// centre that rises from below the sea to the peak, with a frayed outline and rough slopes
// as its roughness says. The same shape always gives the same land, on every device.
#include <memory>

#include "engine/physics/TriangleMesh.h"
#include "engine/render/Mesh.h"
#include "game/match/MapData.h"

namespace game {

struct IslandMeshes {
  // What is drawn: positions, normals, and vertex colours from sand at the shore through
  // grass to rock on the heights and steep slopes.
  std::shared_ptr<engine::Mesh> mesh;
  // The same surface for the island's collider and the navigation bake.
  std::shared_ptr<const engine::TriangleMesh> surface;
};

// Both in the island's own frame: (0, 0, 0) is its centre at sea level. The land reaches at
// most `radius` from the centre and its highest point is `height`; around it the surface
// dips below the water so the shore is a slope, not a cliff.
IslandMeshes buildIslandMeshes(const IslandShape& shape, const LandColours& colours);

}  // namespace game
