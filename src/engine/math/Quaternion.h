#pragma once
// Rotations. Euler angles are applied Z first, then X, then Y (roll, pitch, yaw), in degrees,
// and read back each in [0, 360). Compass yaw of a direction is atan2(x, z).
#include <iosfwd>

#include "engine/math/Vector3.h"

namespace engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  static Quaternion AngleAxis(float angleDeg, Vector3 axis);
  // The rotation whose forward is `forward` and whose up is as close to `up` as it can be.
  // A zero forward gives the identity.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion Inverse(Quaternion q);
  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle between two rotations in degrees. Rotations closer than about 0.16 degrees
  // (|dot| > 0.999999) report 0.
  static float Angle(Quaternion a, Quaternion b);
  // The "same rotation" test of the steering rules: dot > 0.999999.
  static bool ApproxEqual(Quaternion a, Quaternion b) { return Dot(a, b) > 0.999999f; }
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
  // Slerp(a, b, t) for a caller that has taken `halfAngle` = acos(min(|Dot(a, b)|, 1))
  // already (the steering rules do, to know how far to turn): the same rotation to the last
  // bit, without taking it again.
  static Quaternion SlerpKnowingHalfAngle(Quaternion a, Quaternion b, float t, float halfAngle);
  // Component interpolation along the shorter way, normalised.
  static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  // Turns `from` towards `to` by at most maxDegrees; inside the Angle threshold it snaps to `to`.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

  Vector3 eulerAngles() const;
  Quaternion normalized() const;

  constexpr bool operator==(const Quaternion&) const = default;
};

// Inline: every transform read and every sailing step turns points this way.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
  Vector3 u{q.x, q.y, q.z};
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}
std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace engine
