#pragma once
// What a map gives the navigation bake: its sea, an axis-aligned rectangle at sea level, and
// its islands, triangle meshes in world space that rise out of the water and block the sea
// wherever they stand above it.
#include <vector>

#include "engine/physics/TriangleMesh.h"

namespace engine {

struct SeaArea {
  float minX = 0.0f;
  float minZ = 0.0f;
  float maxX = 0.0f;
  float maxZ = 0.0f;
  float level = 0.0f;  // the height of the water
};

struct NavMeshSource {
  SeaArea sea;
  std::vector<TriangleMesh> islands;  // world space
};

struct NavMeshSettings {
  // How far agents keep from land and from the edge of the sea.
  float agentRadius = 2.0f;
  // The grid step of the bake; 0 picks one from the agent radius and the size of the sea.
  float cellSize = 0.0f;
  // How far from the mesh a start or a destination may lie and still be taken to its nearest point.
  float searchDistance = 20.0f;
};

}  // namespace engine
