#include "game/levels/RouteFollower.h"

#include <cmath>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "game/levels/FollowPlayer.h"

namespace game {

void RouteFollower::Start() {
  if (!agent) agent = GetComponent<engine::NavMeshAgent>();
}

void RouteFollower::Update() {
  if (!agent || waypoints.empty()) return;
  // Closing in on the player comes first; the patrol takes up again from where it was.
  if (auto* follow = GetComponent<FollowPlayer>(); follow && follow->chasing()) {
    planned_ = -1;
    return;
  }
  const int count = static_cast<int>(waypoints.size());
  next = ((next % count) + count) % count;
  engine::Transform* point = waypoints[static_cast<std::size_t>(next)].get();
  if (!point) return;
  const engine::Vector3 here = transform().position();
  const engine::Vector3 there = point->position();
  if (std::hypot(there.x - here.x, there.z - here.z) < kArrival) {
    reached_ = next;
    sailFor((next + 1) % count);
    return;
  }
  // The path may have been cleared (FollowPlayer lets go of the player that way).
  if (planned_ != next || !agent->hasPath()) sailFor(next);
}

void RouteFollower::sailFor(int index) {
  next = index;
  planned_ = index;
  engine::Transform* point = waypoints[static_cast<std::size_t>(index)].get();
  if (!point) return;
  agent->setIsStopped(false);
  if (!agent->SetDestination(point->position()))
    device().log().warn("{}: waypoint {} of its route cannot be reached", gameObject().name(), index + 1);
}

}  // namespace game
