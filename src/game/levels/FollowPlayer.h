#pragma once
// An enemy ship closing in on the player: five seconds after the level starts it sails at
// the player once within 250 units, and within 150 it stops, turns to face the player and
// starts its captain, which fires from then on. A ship that came near stays there. While it
// is not closing in, a ship with a route patrols it (RouteFollower).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

class FollowPlayer final : public engine::Component {
 public:
  static constexpr float kStartDelay = 5.0f;
  static constexpr float kChase = 250.0f;
  static constexpr float kNear = 150.0f;

  engine::Ref<engine::Transform> Player;
  engine::Ref<engine::NavMeshAgent> enemy;
  bool isNear = false;

  // Closing in on the player (or near it): the patrol waits meanwhile.
  bool chasing() const { return isNear || chasing_; }

  void Start() override;
  void Update() override;

 private:
  double startAt_ = 0.0;
  bool pathReset_ = false;
  bool chasing_ = false;
};

}  // namespace game
