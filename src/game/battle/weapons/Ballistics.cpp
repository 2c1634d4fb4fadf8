/*
 * Works out drag-free projectile motion from speed, elevation and time; the functions keep no
 * state.
 */
#include "game/battle/weapons/Ballistics.h"

#include <cmath>

namespace game::ballistics {

using engine::Mathf::Deg2Rad;
using engine::Mathf::Rad2Deg;

float ShootingAngle(float distance, float time, float displacement) {
  return std::atan((displacement + 0.5f * kGravity * time * time) / distance) * Rad2Deg;
}

float ProjectileSpeed(float angle, float distance, float time) { return distance / (std::cos(angle * Deg2Rad) * time); }

// The angle must lie strictly between 0 and 90 so that the sine is positive. At 45 degrees and
// distance 100 the speed is sqrt(1000), about 31.6.
float ShortRangeSpeed(float angle, float distance) {
  return std::sqrt(distance * kGravity / std::sin(2.0f * angle * Deg2Rad));
}

Arc::Arc(float speed, float angle) : speed(speed), sinAngle(std::sin(angle * Deg2Rad)), cosAngle(std::cos(angle * Deg2Rad)) {}

engine::Vector3 FlightPoint(float speed, float angle, float t) { return Arc(speed, angle).at(t); }

// A pitch of 350 gives 10 and a pitch of 10 gives -10.
float ElevationFromPitch(float pitch) {
  float p = pitch > 0.0f && pitch < 180.0f ? pitch : pitch - 360.0f;
  return -p;
}

int LongRangePoints(int damageReward) { return damageReward; }
int BroadsidePoints(int damageReward) { return engine::Mathf::RoundToInt(static_cast<float>(damageReward) * 0.5f); }

}  // namespace game::ballistics
