#pragma once
// The ranges the game itself can produce for the values that travel in remote calls, and the
// checks a handler runs before it trusts a value from another device. A value outside its
// range did not come from an honest game: the handler drops the call and logs it.
//
// The bounds follow the game's own figures (upgrade ceilings, bonuses, AI levels, map times)
// with a margin where a value is measured rather than set.
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/math/Math.h"

namespace game::limits {

// Health: the strongest hull (400 upgraded) with the health bonus (+100).
inline constexpr int kMaxHealth = 500;
// One gun hit: the strongest deck battery (35 upgraded, or an AI's at level 15) with the
// damage bonus (+5). A broadside hits for at most 30.
inline constexpr int kMaxGunDamage = 40;
// One hit's points: the largest hit reward of any ship class; a new AI ship's starting
// points are at most 50 x 10 kills + 45. Totals stay far below kMaxTotal.
inline constexpr int kMaxPointsPerCall = 1000;
inline constexpr int kMaxTotal = 1'000'000;
// Speeds in m/s (65 km/h upgraded with the speed bonus is 19.4 m/s) and degrees per second
// (15.5 upgraded with the turning bonus is 18).
inline constexpr float kMaxSpeed = 25.0f;
inline constexpr float kMaxRotationSpeed = 25.0f;
// Gun range: the longest deck battery (300) with the range bonus (+50).
inline constexpr float kMaxGunRange = 350.0f;
// A cannonball's muzzle speed, and its elevation in degrees (read from a barrel's Euler
// pitch, so a level barrel may say 360).
inline constexpr float kMaxShotSpeed = 500.0f;
inline constexpr float kMaxShotAngle = 360.0f;
// Every point of a battle lies well inside this many metres of the origin: the sea, the
// parking places below it (AI ships wait at x = 100 x the controller's view number).
inline constexpr float kMaxCoordinate = 1.0e6f;
// Map times in seconds: the first map of a room lasts up to 599 s, later maps the scene's
// map time; the pause between maps the scene's pause time.
inline constexpr int kMaxFirstMapSeconds = 599;

constexpr bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }
inline bool within(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// A point or direction the game could have produced.
inline bool isPlace(engine::Vector3 v) {
  return within(v.x, -kMaxCoordinate, kMaxCoordinate) && within(v.y, -kMaxCoordinate, kMaxCoordinate) &&
         within(v.z, -kMaxCoordinate, kMaxCoordinate);
}

// A rotation: finite and close to unit length (it is normalised after the check).
inline bool isRotation(engine::Quaternion q) {
  for (float c : {q.x, q.y, q.z, q.w})
    if (!within(c, -2.0f, 2.0f)) return false;
  float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  return n > 0.5f && n < 2.0f;
}

// a + b and a - b, held to the int range instead of overflowing.
constexpr int saturatingAdd(int a, int b) {
  std::int64_t r = static_cast<std::int64_t>(a) + b;
  if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}
constexpr int saturatingSub(int a, int b) {
  std::int64_t r = static_cast<std::int64_t>(a) - b;
  if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (r < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

}  // namespace game::limits
