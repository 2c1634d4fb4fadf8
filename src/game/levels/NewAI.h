#pragma once
// The captain of a levels-mode enemy ship: once started (by FollowPlayer) it fires volleys
// from its deck battery at the player's ship, straight at it, whenever the ship is within
// 250 units. It does not steer. It runs on this device whatever the room says.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/shared/NetworkEvents.h"

namespace game {

class Gun;

class NewAI final : public engine::Component, public NetworkEvents {
 public:
  static constexpr float kRange = 250.0f;

  engine::Ref<Gun> LongRangeGun;
  int NumbOfLongRGuns = 1;  // shots per volley

  // (Re)starts the fire sequence from its first wait.
  void StartAi();
  void StopAi();
  // One shot at the target when it is in range and this ship is afloat; true when fired.
  bool shootAt(engine::Transform& target);
  // The first ship controller's ship in the scene (the player's); the last one found stays.
  engine::Transform* target();

  void OnMasterClientSwitched(net::ActorId newMaster) override { StartAi(); }
  void OnDisable() override { fire_ = {}; }

 private:
  engine::Co fire();
  engine::CoroutineId fire_;
  engine::Ref<engine::Transform> target_;
};

}  // namespace game
