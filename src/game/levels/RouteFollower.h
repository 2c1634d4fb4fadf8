#pragma once
// The patrol of a levels-mode enemy ship: while the ship is not closing in on the player
// (FollowPlayer), its navigation agent sails it from waypoint to waypoint of its route, in
// order and round again. It goes when the ship sinks.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

class RouteFollower final : public engine::Component {
 public:
  static constexpr float kArrival = 25.0f;  // a waypoint this near counts as reached

  std::vector<engine::Ref<engine::Transform>> waypoints;  // the route, in order
  engine::Ref<engine::NavMeshAgent> agent;
  int next = 0;  // the waypoint sailed for

  // The waypoint reached most recently, -1 before the first.
  int reached() const { return reached_; }

  void Start() override;
  void Update() override;

 private:
  void sailFor(int index);
  int reached_ = -1;
  int planned_ = -1;  // the waypoint the agent's path leads to, -1 for none
};

}  // namespace game
