#pragma once
// A captain for the local player's ship when nobody holds the controls (bots, the headless
// game, soak tests). It steers and fires with the operations the touch controls use: a
// steering point as a tap on the water would give, the deck battery at a point on the water,
// a broadside when an enemy lies abeam within its reach.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

namespace game {

class ShipController;

class Autopilot final : public engine::Component {
 public:
  float decisionSeconds = 3.0f;  // mean time between two decisions
  engine::LayerMask MountainsLayer;

  void Start() override;

 private:
  engine::Co run();
  void steer(ShipController& ship, engine::Transform& target);
  void fire(ShipController& ship, engine::Transform& target);
};

}  // namespace game
