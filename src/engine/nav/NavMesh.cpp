/*
 * Turns a rectangle of sea and its island meshes into a Detour mesh, then answers nearest-point
 * and path queries on it. Baking runs in a fixed order: height field, compact field of open water,
 * regions, contours, polygons, detail heights, Detour data. A stage that fails puts its reason in
 * the caller's string and ends the bake with null. The finished object owns one Detour query,
 * whose search state path calls share, so they must not overlap on the same mesh.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include "engine/nav/DetourMesh.h"

namespace engine {
namespace {

// Size of the query's search node pool. A search that uses it up ends with a partial path.
constexpr int kMaxNodes = 4096;
constexpr int kMaxPathPolys = 512;
// Detour's own limit per polygon; it refuses mesh data built with more.
constexpr int kVertsPerPoly = 6;
// The bake's height limit: a compact span records at most 255 cells of clearance.
constexpr int kClearanceCells = 250;
constexpr long kMaxCells = 4096L * 4096L;

// Recast's errors, kept for the caller.
class BakeContext : public rcContext {
 public:
  std::string errors;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // Progress and warnings are dropped; errors are joined with "; " so that one message can carry
    // several.
    if (category != RC_LOG_ERROR) return;
    if (!errors.empty()) errors += "; ";
    errors.append(msg, static_cast<std::size_t>(len));
  }
};

// Stateless deleter that hands each Recast object back to its matching free function, so every
// early return in the bake releases what was built so far.
template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

bool finite(float v) { return std::isfinite(v); }

}  // namespace

NavMesh::NavMesh(std::unique_ptr<nav_detail::DetourMesh> detour, NavMeshSettings settings, float cellSize)
    : detour_(std::move(detour)), settings_(settings), cellSize_(cellSize) {}

// Defined here because the header only forward-declares DetourMesh, and unique_ptr needs the
// complete type to delete it.
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Bake(const NavMeshSource& source, const NavMeshSettings& settings, std::string& error) {
  const SeaArea& sea = source.sea;
  if (!finite(sea.minX) || !finite(sea.minZ) || !finite(sea.maxX) || !finite(sea.maxZ) || !finite(sea.level) ||
      sea.maxX <= sea.minX || sea.maxZ <= sea.minZ) {
    error = "the sea area is not a rectangle";
    return nullptr;
  }
  // Written as negated comparisons so that NaN, which fails every comparison, is rejected too.
  if (!(settings.agentRadius >= 0.0f) || !(settings.cellSize >= 0.0f) || !(settings.searchDistance > 0.0f)) {
    error = "the navigation settings are out of range";
    return nullptr;
  }
  // Starts at the water, so a map without islands, or with sunken ones only, still gets a rise of
  // 1.
  float top = sea.level;
  for (const TriangleMesh& island : source.islands) {
    std::string why;
    if (!island.IsValid(&why)) {
      error = "an island mesh is not valid: " + why;
      return nullptr;
    }
    for (const Vector3& v : island.vertices) top = std::max(top, v.y);
  }

  // The grid: fine enough for the agent's radius, coarse enough for a large sea.
  const float extent = std::max(sea.maxX - sea.minX, sea.maxZ - sea.minZ);
  // With radius 2 and a sea 1000 across, the candidates are 1, 1.25 and 0.1, so the step is 1.25.
  const float cs = settings.cellSize > 0.0f ? settings.cellSize
                                            : std::max({settings.agentRadius * 0.5f, extent / 800.0f, 0.1f});
  // Every cell of sea with land above it is blocked, however high the land: the clearance
  // an agent needs reaches over the highest island.
  const float rise = top - sea.level + 1.0f;
  // Cells grow with the land so that the clearance fits the limit: a rise of 120 gives cells of
  // 0.5 and a clearance of 241. Low land stops at 0.1 per cell.
  const float ch = std::max(rise / (kClearanceCells - 10), 0.1f);
  const int clearance = std::min(static_cast<int>(std::ceil(rise / ch)) + 1, kClearanceCells);
  const int climb = 1;
  // Rounded up so the margin is never thinner than asked: radius 2 on cells of 1.25 becomes 2
  // cells.
  const int radius = static_cast<int>(std::ceil(settings.agentRadius / cs));

  const float bmin[3] = {sea.minX, sea.level - 2.0f * ch, sea.minZ};
  const float bmax[3] = {sea.maxX, top + 2.0f * ch, sea.maxZ};
  int width = 0, depth = 0;
  rcCalcGridSize(bmin, bmax, cs, &width, &depth);
  // Checked before the height field is allocated, since its memory grows with the cell count.
  if (static_cast<long>(width) * depth > kMaxCells) {
    error = "the sea is too large for the bake's cell size";
    return nullptr;
  }

  BakeContext ctx;
  auto failed = [&](const char* step) {
    error = std::string("navigation bake failed at ") + step + (ctx.errors.empty() ? "" : ": " + ctx.errors);
    return nullptr;
  };

  Heightfield solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, width, depth, bmin, bmax, cs, ch)) return failed("the height field");
  // The water first, then the land over it: where land stands above the water by more than a
  // climb, the merged span takes the land's "not walkable".
  const float seaVerts[12] = {sea.minX, sea.level, sea.minZ, sea.minX, sea.level, sea.maxZ,
                              sea.maxX, sea.level, sea.maxZ, sea.maxX, sea.level, sea.minZ};
  const int seaTris[6] = {0, 1, 2, 0, 2, 3};
  const unsigned char seaAreas[2] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
  if (!rcRasterizeTriangles(&ctx, seaVerts, 4, seaTris, seaAreas, 2, *solid, climb)) return failed("the sea");
  std::vector<unsigned char> land;
  for (const TriangleMesh& island : source.islands) {
    if (island.empty()) continue;
    land.assign(static_cast<std::size_t>(island.triangleCount()), RC_NULL_AREA);
    // Passes the vertices as one float array, which relies on Vector3 being exactly three packed
    // floats.
    if (!rcRasterizeTriangles(&ctx, &island.vertices[0].x, static_cast<int>(island.vertices.size()), island.triangles.data(),
                              land.data(), island.triangleCount(), *solid, climb))
      return failed("an island");
  }
  rcFilterLedgeSpans(&ctx, clearance, climb, *solid);
  // Unmarks water with less than the clearance above it, such as sea under an overhang. This has
  // to come before the compact field, which takes in walkable spans only.
  rcFilterWalkableLowHeightSpans(&ctx, clearance, *solid);

  CompactHeightfield open(rcAllocCompactHeightfield());
  if (!open || !rcBuildCompactHeightfield(&ctx, clearance, climb, *solid, *open)) return failed("the open water");
  solid.reset();
  // Must precede the distance field and regions, which are built from what remains walkable. A
  // radius of 0 skips it.
  if (radius > 0 && !rcErodeWalkableArea(&ctx, std::min(radius, 254), *open)) return failed("the shore margin");
  if (!rcBuildDistanceField(&ctx, *open)) return failed("the distance field");
  // No border, since this is a single tile. Isolated patches under 8 cells are dropped, and
  // regions under 20 are merged into neighbours where possible.
  if (!rcBuildRegions(&ctx, *open, 0, 8, 20)) return failed("the regions");

  ContourSet contours(rcAllocContourSet());
  // Long edges are split at about 40 units, counted in cells: 32 cells at a step of 1.25, and
  // never fewer than 8.
  const int maxEdge = std::max(static_cast<int>(40.0f / cs), 8);
  if (!contours || !rcBuildContours(&ctx, *open, 0.5f * cs, maxEdge, *contours, RC_CONTOUR_TESS_WALL_EDGES))
    return failed("the contours");
  PolyMesh polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, kVertsPerPoly, *polys)) return failed("the polygons");
  PolyMeshDetail detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *open, cs * 6.0f, ch, *detail)) return failed("the detail mesh");
  // Detour also refuses an empty mesh, but without saying why.
  if (polys->npolys == 0) {
    error = "the map leaves no sea to sail";
    return nullptr;
  }
  // Vertex indices are 16-bit and 0xffff marks an unused slot, so Detour rejects this many.
  if (polys->nverts >= 0xffff) {
    error = "the sea has too many corners for one navigation tile";
    return nullptr;
  }
  // The default query filter skips polygons whose flags are 0, so without this step no search
  // would find anything.
  for (int i = 0; i < polys->npolys; ++i) polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  // Only borrows the Recast arrays, which must live until dtCreateNavMeshData has copied them.
  // Fields left at zero mean no off-mesh links.
  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = clearance * ch;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = climb * ch;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = cs;
  params.ch = ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "navigation bake failed at the Detour data";
    return nullptr;
  }

  auto detour = std::make_unique<nav_detail::DetourMesh>();
  detour->mesh = dtAllocNavMesh();
  // On success the mesh owns data and frees it with the tile.
  if (!detour->mesh || dtStatusFailed(detour->mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);  // not taken by a mesh that failed
    error = "navigation bake failed at the Detour mesh";
    return nullptr;
  }
  detour->query = dtAllocNavMeshQuery();
  if (!detour->query || dtStatusFailed(detour->query->init(detour->mesh, kMaxNodes))) {
    error = "navigation bake failed at the Detour query";
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it. Passing cs lets cellSize() report
  // the step used even when the settings held 0.
  return std::unique_ptr<NavMesh>(new NavMesh(std::move(detour), settings, cs));
}

bool NavMesh::SamplePosition(Vector3 position, float maxDistance, Vector3& onMesh) const {
  if (!(maxDistance > 0.0f)) return false;
  Vector3 found;
  if (!detour_->nearest(position, {maxDistance, maxDistance, maxDistance}, found)) return false;
  // The search box reaches further at its corners than maxDistance: with 10, a point 8 away on
  // both x and z is 11.3 off and is refused. onMesh is left untouched on failure.
  if (Vector3::Distance(found, position) > maxDistance) return false;
  onMesh = found;
  return true;
}

NavMeshPathStatus NavMesh::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const {
  corners.clear();
  const float d = settings_.searchDistance;
  const Vector3 box{d, d, d};
  Vector3 start, end;
  const dtPolyRef startRef = detour_->nearest(from, box, start);
  const dtPolyRef endRef = detour_->nearest(to, box, end);
  if (!startRef || !endRef) return NavMeshPathStatus::Invalid;

  dtPolyRef path[kMaxPathPolys];
  int count = 0;
  const dtStatus status = detour_->query->findPath(startRef, endRef, &start.x, &end.x, &detour_->filter, path, &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return NavMeshPathStatus::Invalid;
  // The second test catches a path cut short by the buffer, which also ends on another polygon.
  const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || path[count - 1] != endRef;
  // The end moves to the last reached polygon's closest point to the requested destination; the
  // old end lies on a polygon the path never enters.
  if (partial) detour_->query->closestPointOnPoly(path[count - 1], &to.x, &end.x, nullptr);

  float points[kMaxPathPolys * 3];
  int n = 0;
  // Pulls the polygon corridor tight into corner points. n stays 0 if this fails, leaving corners
  // empty.
  detour_->query->findStraightPath(&start.x, &end.x, path, count, points, nullptr, nullptr, &n, kMaxPathPolys);
  for (int i = 0; i < n; ++i) corners.push_back({points[i * 3], points[i * 3 + 1], points[i * 3 + 2]});
  return partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
}

}  // namespace engine
