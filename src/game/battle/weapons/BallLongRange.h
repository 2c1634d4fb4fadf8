#pragma once
// The long-range ball of the deck battery (and the harpoon, its other look). Every shot
// takes the same flight time from the muzzle to its aim point; the relay solves elevation
// and speed from it. A long-range ball always starts at the muzzle and flies on through its
// own ship.
#include "game/battle/weapons/Ballistics.h"
#include "game/battle/weapons/Cannonball.h"

namespace game {

class BallLongRange final : public Cannonball {
 public:
  static constexpr float kFlightTime = 3.0f;

  float FlightTime = kFlightTime;  // seconds every long-range shot takes to its aim point
  int rewards = 0;                 // the gold value of the last sea creature this ball hit

  BallLongRange() : Cannonball(Smoke::LongRange) {}

  // `delay` is accepted and has no effect on this kind.
  void StartFlight(float speed, float angle, float delay, int damage);
  // A ball from the pool sent from `from` (a muzzle) by `shooter` (null: nobody's) to come
  // down at `hitPoint`, `distance` away on the water, after its flight time; null when the
  // battle has no pool.
  static BallLongRange* Launch(engine::Vector3 from, engine::Vector3 hitPoint, float distance, int damage,
                               PhotonView* shooter);

  void OnDisable() override;

 private:
  // The flight under way: one step a frame, the first at once.
  struct Flight {
    ballistics::Arc arc{0.0f, 0.0f};
    float t = 0.0f;
    engine::Vector3 previous;
    int damage = 0;
    bool first = true;
  };
  static bool flightStep(engine::Component& self);
  // True when the hit ends the flight.
  bool impact(const engine::RaycastHit& hit, int damage);

  Flight flight_;
  engine::CoroutineId flying_;  // the running flight, if any
};

}  // namespace game
