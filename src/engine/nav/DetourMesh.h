#pragma once
// The Detour side of a NavMesh. Internal to the navigation folder: only its .cpp files include
// this header (Detour stays out of every public header).
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/math/Vector3.h"

namespace engine::nav_detail {

// Points go to Detour as the float triples they are.
static_assert(sizeof(Vector3) == 3 * sizeof(float));

struct DetourMesh {
  DetourMesh() = default;
  ~DetourMesh() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
  DetourMesh(const DetourMesh&) = delete;
  DetourMesh& operator=(const DetourMesh&) = delete;

  // The polygon nearest to `p` within the search box, and the nearest point on it; 0 for none.
  dtPolyRef nearest(Vector3 p, Vector3 halfExtents, Vector3& onMesh) const {
    dtPolyRef ref = 0;
    float out[3] = {p.x, p.y, p.z};
    const float centre[3] = {p.x, p.y, p.z};
    const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    if (dtStatusFailed(query->findNearestPoly(centre, extents, &filter, &ref, out)) || !ref) return 0;
    onMesh = {out[0], out[1], out[2]};
    return ref;
  }

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
};

}  // namespace engine::nav_detail
