#pragma once
// The broadside ball. A shot that arrives late starts as far along its parabola as it is
// old, so every device sees it in the same place; it ends on whatever it meets first, its
// own hull included, and leaves a fire on a ship it hits.
#include "game/battle/weapons/Cannonball.h"

namespace game {

class BallShortRange final : public Cannonball {
 public:
  // A ball goes back to the pool this long after it first flew, whatever it is doing.
  static constexpr float kPoolReturn = 30.0f;
  // A ship carries this many fires at most.
  static constexpr int kMaxFires = 5;

  BallShortRange() : Cannonball(Smoke::SmallRange) {}

  // `delay`: the age of the shot when it arrived on this device, seconds.
  void StartFlight(float angle, float delay, float speed, int damage);

  void Awake() override;
  void OnEnable() override;

 private:
  engine::Co flight(float angle, float delay, float speed, int damage);
  void impact(const engine::RaycastHit& hit, int damage);
  void leaveFire(engine::Transform& ship, engine::Vector3 at);

  bool flownOnce_ = false;
};

}  // namespace game
