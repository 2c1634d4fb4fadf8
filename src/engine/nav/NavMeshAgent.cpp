#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include <DetourPathCorridor.h>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/nav/DetourMesh.h"
#include "engine/nav/Navigation.h"

namespace engine {
namespace {

constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 16;
// Near enough to a point that cannot be hit exactly by something that has to turn to it.
constexpr float kArrival = 0.1f;

Vector3 flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

// The length of the straightened path from `from` through its corners to the corridor's end.
float lengthAlong(Vector3 from, const float* corners, const unsigned char* flags, int n, const float* target) {
  float length = 0.0f;
  Vector3 at = flat(from);
  for (int i = 0; i < n; ++i) {
    const Vector3 c{corners[i * 3], 0.0f, corners[i * 3 + 2]};
    length += Vector3::Distance(at, c);
    at = c;
  }
  if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) length += Vector3::Distance(at, {target[0], 0.0f, target[2]});
  return length;
}

}  // namespace

struct NavMeshAgent::Corridor {
  Corridor() { path.init(kMaxPathPolys); }
  dtPathCorridor path;
  const NavMesh* mesh = nullptr;
  std::uint64_t generation = 0;
};

NavMeshAgent::NavMeshAgent() : corridor_(std::make_unique<Corridor>()) {}
NavMeshAgent::~NavMeshAgent() = default;

bool NavMeshAgent::SetDestination(Vector3 target) { return plan(transform().position(), target); }

bool NavMeshAgent::plan(Vector3 from, Vector3 target) {
  ResetPath();
  Navigation& nav = device().local<Navigation>();
  const NavMesh* mesh = nav.mesh();
  if (!mesh) {
    device().log().warn("{}: no navigation mesh to plan on", gameObject().name());
    return false;
  }
  nav_detail::DetourMesh& dt = mesh->detour();
  const float d = mesh->settings().searchDistance;
  Vector3 start, end;
  const dtPolyRef startRef = dt.nearest(from, {d, d, d}, start);
  const dtPolyRef endRef = dt.nearest(target, {d, d, d}, end);
  if (!startRef || !endRef) return false;

  dtPolyRef path[kMaxPathPolys];
  int count = 0;
  const dtStatus status = dt.query->findPath(startRef, endRef, &start.x, &end.x, &dt.filter, path, &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return false;
  const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || path[count - 1] != endRef;
  if (partial) dt.query->closestPointOnPoly(path[count - 1], &target.x, &end.x, nullptr);

  corridor_->path.reset(startRef, &start.x);
  corridor_->path.setCorridor(&end.x, path, count);
  corridor_->mesh = mesh;
  corridor_->generation = nav.generation();
  hasPath_ = true;
  status_ = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
  destination_ = end;
  steeringTarget_ = end;
  float corners[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef polys[kMaxCorners];
  const int n = corridor_->path.findCorners(corners, flags, polys, kMaxCorners, dt.query, &dt.filter);
  remaining_ = lengthAlong(from, corners, flags, n, corridor_->path.getTarget());
  if (n > 0) steeringTarget_ = {corners[0], from.y, corners[2]};
  lastPosition_ = from;
  return true;
}

void NavMeshAgent::ResetPath() {
  hasPath_ = false;
  status_ = NavMeshPathStatus::Invalid;
  remaining_ = 0.0f;
  velocity_ = Vector3::zero();
}

bool NavMeshAgent::Warp(Vector3 position) {
  ResetPath();
  const NavMesh* mesh = device().local<Navigation>().mesh();
  Vector3 onMesh;
  if (!mesh || !mesh->SamplePosition(position, mesh->settings().searchDistance, onMesh)) return false;
  transform().setPosition({onMesh.x, transform().position().y, onMesh.z});
  return true;
}

void NavMeshAgent::OnDisable() { ResetPath(); }

void NavMeshAgent::Update() {
  velocity_ = Vector3::zero();
  if (!hasPath_ || isStopped_) return;
  Navigation& nav = device().local<Navigation>();
  if (nav.generation() != corridor_->generation || nav.mesh() != corridor_->mesh) {
    // A new map's mesh: the old path means nothing on it.
    if (!plan(transform().position(), destination_)) return;
  }
  Transform& t = transform();
  Vector3 position = t.position();
  if (Vector3::Distance(flat(position), flat(lastPosition_)) > 1e-3f) {
    // Someone else moved the object (a respawn): plan again from where it is now.
    if (!plan(position, destination_)) return;
  }
  nav_detail::DetourMesh& detour = corridor_->mesh->detour();

  float corners[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef polys[kMaxCorners];
  const int n = corridor_->path.findCorners(corners, flags, polys, kMaxCorners, detour.query, &detour.filter);
  auto corner = [&](int i) { return Vector3{corners[i * 3], position.y, corners[i * 3 + 2]}; };

  remaining_ = lengthAlong(position, corners, flags, n, corridor_->path.getTarget());
  if (n == 0 || remaining_ <= std::max(stoppingDistance_, kArrival)) return;  // arrived: it waits there

  // Head for the next corner of the straightened path; it drops out of the path once passed.
  steeringTarget_ = corner(0);
  const Vector3 toTarget = flat(steeringTarget_ - position);
  const float dt = Time::deltaTime();
  if (toTarget.sqrMagnitude() > 1e-8f) {
    Quaternion heading = Quaternion::LookRotation(toTarget);
    t.setRotation(Quaternion::RotateTowards(t.rotation(), heading, angularSpeed_ * dt));
  }
  const Vector3 forward = flat(t.forward()).normalized();
  // Full speed with the corner ahead, slower as it falls off the bow, none once it is abeam;
  // never past the corner, nor past the stopping distance at the end.
  const float ahead = Mathf::Clamp01(Vector3::Dot(forward, toTarget.normalized()));
  float step = std::min(speed_ * dt * ahead, toTarget.magnitude());
  if (flags[0] & DT_STRAIGHTPATH_END) step = std::min(step, std::max(remaining_ - stoppingDistance_, 0.0f));
  const Vector3 wanted = position + forward * step;

  // The corridor keeps the move on the mesh: along the shore, never onto the land.
  corridor_->path.movePosition(&wanted.x, detour.query, &detour.filter);
  const float* p = corridor_->path.getPos();
  const Vector3 moved{p[0], position.y, p[2]};
  t.setPosition(moved);
  lastPosition_ = moved;
  remaining_ = std::max(remaining_ - Vector3::Distance(moved, position), 0.0f);
  if (dt > 0.0f) velocity_ = (moved - position) / dt;
}

}  // namespace engine
