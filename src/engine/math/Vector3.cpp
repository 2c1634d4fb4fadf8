/*
 * The Vector3 operations that need square roots, trigonometry or a Quaternion. They guard their
 * divisions against vectors too short to have a direction, each falling back to a plain result
 * instead of NaN.
 */
#include "engine/math/Vector3.h"

#include <ostream>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace engine {

Vector3 Vector3::normalized() const {
  float m = magnitude();
  return m > 1e-5f ? *this / m : zero();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

// Turns a's direction towards b's and blends the lengths separately. From (2, 0, 0) to (0, 0, 4)
// at t = 0.5, the angle is 45 degrees and the length 3.
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
  t = Mathf::Clamp01(t);
  float am = a.magnitude();
  float bm = b.magnitude();
  if (am < 1e-5f || bm < 1e-5f) return LerpUnclamped(a, b, t);
  float length = Mathf::LerpUnclamped(am, bm, t);
  Vector3 an = a / am;
  float dot = Dot(a, b) / (am * bm);
  // Nearly parallel vectors have a cross product close to zero, which gives no usable axis; a
  // straight blend is as good there.
  if (dot > 1.0f - 1e-6f) return LerpUnclamped(a, b, t);
  Vector3 axis;
  float angle;
  if (dot < -1.0f + 1e-6f) {
    // Opposite directions: any axis at right angles will do; pick a stable one.
    axis = std::fabs(an.y) < 0.99f ? Cross(an, up()).normalized() : Cross(an, right()).normalized();
    angle = 180.0f * t;
  } else {
    axis = Cross(a, b).normalized();
    angle = std::acos(dot) * Mathf::Rad2Deg * t;
  }
  return (Quaternion::AngleAxis(angle, axis) * an) * length;
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
  Vector3 d = target - current;
  float m = d.magnitude();
  // The zero test still matters when maxDistance is negative, as d / m would divide by zero.
  if (m <= maxDistance || m == 0.0f) return target;
  return current + d / m * maxDistance;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine slightly past 1, where acos returns NaN.
  float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
  return std::acos(dot) * Mathf::Rad2Deg;
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) {
  float sqr = n.sqrMagnitude();
  if (sqr < Mathf::Epsilon) return v;
  // Dividing by the squared length lets n have any length, not just 1.
  return v - n * (Dot(v, n) / sqr);
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
  return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace engine
