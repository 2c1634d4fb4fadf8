#pragma once
// The ballistic rules shared by the batteries, the shot relay, the cannonballs and the aim
// previews. Gravity is 10 units/s² throughout; angles are degrees.
#include "engine/math/Math.h"

namespace game::ballistics {

inline constexpr float kGravity = 10.0f;

// Elevation of a long-range shot that reaches a point `distance` away and `displacement`
// above the muzzle after `time` seconds: atan((displacement + 5 T²) / distance).
float ShootingAngle(float distance, float time, float displacement);
// Its muzzle speed: distance / (T cos(angle)).
float ProjectileSpeed(float angle, float distance, float time);
// The muzzle speed that carries a shot `distance` over flat ground at elevation `angle`:
// sqrt(distance x 10 / sin(2 angle)).
float ShortRangeSpeed(float angle, float distance);

// Where a ball is `t` seconds into its flight, in the projectile's own frame: height y and
// forward distance z in the vertical plane of the heading.
engine::Vector3 FlightPoint(float speed, float angle, float t);

// One shot's parabola with the sine and cosine of its elevation taken once: at(t) is
// FlightPoint(speed, angle, t) to the last bit, without the trigonometry every frame.
struct Arc {
  Arc(float speed, float angle);
  engine::Vector3 at(float t) const {
    return {0.0f, speed * t * sinAngle - 0.5f * kGravity * t * t, speed * t * cosAngle};
  }
  float speed, sinAngle, cosAngle;
};

// The elevation a broadside sends for a muzzle whose world pitch reads `pitch` (0..360):
// a barrel raised above the horizon gives a positive elevation.
float ElevationFromPitch(float pitch);

// Points for one hit on a ship worth `damageReward`: all of it with a long-range ball, half
// rounded to the nearest integer (halves to even) with a broadside ball.
int LongRangePoints(int damageReward);
int BroadsidePoints(int damageReward);

}  // namespace game::ballistics
