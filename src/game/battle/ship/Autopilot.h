#pragma once
// A captain for the local player's ship when nobody holds the controls (bots, the headless
// game, soak tests). It plays through the controls a player uses: it steers with a steering
// point on the water, as a tap gives; it picks a battery with the battery buttons, turns the
// battery's camera pivot towards the target as a drag would, and presses the shoot button
// under its current name. A broadside fires when an enemy lies abeam within its reach, the
// deck battery when one is within (a little beyond) its range. With a stand-off distance
// (the levels, where running into a creature or a stronger ship sinks it) it sails round
// its target at that distance instead of closing in, and keeps clear of everything else.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"

namespace game {

class Gun;
class HUDController;
class MyCamera;
class ShipController;

class Autopilot final : public engine::Component {
 public:
  float decisionSeconds = 3.0f;  // mean time between two decisions
  engine::LayerMask MountainsLayer;
  float standOff = 0.0f;  // 0: close in to a broadside's distance

  // The pivot pitch at which the camera on `gun`'s camera place looks down onto the water
  // `distance` from the ship (horizontally), the pivot turned by `yaw`; the battery's
  // highest view when the water that far cannot be seen.
  static float DeckPitchFor(Gun& gun, float yaw, float distance, const engine::Transform& ship);

  // The pilot flies whenever the ship is in play: hiding the ship (the pause between maps)
  // ends its loop, and every activation (a respawn, the next map) starts a new one.
  void OnEnable() override;

 private:
  engine::Co run();
  // The nearest target; sailing round one, the same one while it lasts within reach.
  engine::Transform* chooseTarget();
  void steer(ShipController& ship, engine::Transform& target);
  // Where to make for on the way to `goal` when land lies between: a corner of the sea's
  // shortest path, or `goal` itself when the device has no navigation mesh.
  engine::Vector3 aroundLand(engine::Vector3 here, engine::Vector3 goal);
  // The point to steer at to sail round `target` at `standOff`, clear of land and of the
  // other enemies.
  engine::Vector3 roundTarget(ShipController& ship, engine::Transform& target);
  // The battery to fire at the target, or null; its button's name in `button`.
  Gun* chooseBattery(HUDController& hud, engine::Transform& target, const char*& button) const;
  void aim(MyCamera& camera, Gun& gun, engine::Transform& target) const;

  std::vector<engine::Vector3> corners_;  // kept between decisions, so planning allocates once
  engine::Ref<engine::Transform> target_;
  engine::Vector3 lastHeading_;  // the course last steered round a target
};

}  // namespace game
