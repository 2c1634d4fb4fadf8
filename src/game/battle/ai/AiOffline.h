#pragma once
// A captain that needs no network: it sails its own object with its own speed and turning
// rate, picks the nearest ship and steers towards it (or aside when too close), with the same
// mountain test as the networked captain, all on this device and without a remote call.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"

namespace game {

class AiOffline final : public engine::Component {
 public:
  float Speed = 10.0f;          // units per second
  float RotationSpeed = 10.0f;  // degrees per second
  engine::Ref<engine::Transform> DirectionForward;  // a point straight ahead, moving with the ship
  engine::Vector3 shipDirection;                    // the point the ship heads for
  float choseDirectionSpeed = 3.0f;                 // seconds between decisions
  int collisionDistance = 40;
  engine::LayerMask MountainsLayer;

  void Start() override;

 private:
  struct Pose {
    engine::Vector3 position;
    engine::Quaternion rotation;
  };
  engine::Co steering();
  engine::Co decisions();
  // The simulated ship that tests a course before the captain takes it.
  Pose refTra;
};

}  // namespace game
