#pragma once
// The captain of an AI ship. AI ships belong to the room, so the master client decides for
// them: every few seconds the captain picks the nearest enemy and steers towards it (or
// aside when too close) unless a mountain is in the way, and it fires volleys from its deck
// battery with a lead on the target's motion and a random scatter. Its orders reach the
// other devices through the ship's and the battery's own remote calls; when the master role
// moves, the new master's captains take over.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"
#include "game/shared/NetworkEvents.h"

namespace game {

class Gun;
class ShipController;

class AI final : public engine::Component, public NetworkEvents {
 public:
  // The captain closes in only while its target is within this course test's reach.
  static constexpr int kCourseSteps = 20;

  engine::Ref<ShipController> shipController;
  engine::Ref<Gun> LongRangeGun;      // this ship's deck battery
  float choseDirectionSpeed = 3.0f;   // mean seconds between two direction decisions
  float accuracy = 10.0f;             // half-width of the random scatter of an aimed shot
  int collisionDistance = 40;         // closer to its target than this, the captain turns away
  engine::LayerMask MountainsLayer;   // what counts as mountains for steering
  int NumbOfLongRGuns = 1;            // shots per volley

  // (Re)starts the captain: only the master client decides for AI ships.
  void StartAi();
  // Stops both of the captain's sequences.
  void MapEnd();

  // The nearest enemy's target point, or null.
  engine::Transform* chooseTarget();
  // One aimed shot at a target point (lead and scatter), when it is in the battery's range.
  void aimedShot(engine::Transform& targetPoint);
  // The direction decision: where to steer, or false when a mountain is in the way.
  bool chooseCourse(engine::Transform& targetPoint, engine::Vector3& destination);

  void Awake() override;
  void OnMasterClientSwitched(net::ActorId newMaster) override;

 private:
  struct Pose {
    engine::Vector3 position;
    engine::Quaternion rotation;
  };
  engine::Co fire();
  engine::Co directions();
  bool courseIsClear(engine::Vector3 destination);

  // The simulated ship that tests a course before the captain takes it.
  Pose refTra;
  bool isMaster_ = false;
  engine::CoroutineId fire_, directions_;
};

}  // namespace game
