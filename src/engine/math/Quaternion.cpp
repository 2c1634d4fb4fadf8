/*
 * Makes rotations from angles, axes and directions, blends between them and reads them back as
 * Euler angles. Results that could drift from unit length go through normalized(), because the
 * conversion to a matrix and the angle formulas rely on it. Since q and -q are the same rotation,
 * Angle and the blends look at the sign of the dot product to take the shorter way.
 */
#include "engine/math/Quaternion.h"

#include <cmath>
#include <ostream>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

// Rotation matrix element (row, column) of a unit quaternion, for column vectors.
struct Rot3 {
  float m[3][3];
  // Holds for unit length only, so eulerAngles normalises first.
  explicit Rot3(Quaternion q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    m[0][0] = 1 - 2 * (yy + zz); m[0][1] = 2 * (xy - wz);     m[0][2] = 2 * (xz + wy);
    m[1][0] = 2 * (xy + wz);     m[1][1] = 1 - 2 * (xx + zz); m[1][2] = 2 * (yz - wx);
    m[2][0] = 2 * (xz - wy);     m[2][1] = 2 * (yz + wx);     m[2][2] = 1 - 2 * (xx + yy);
  }
};

// The axes must be orthonormal with r x u = f. The branches choose a component that is not small,
// since the others are divided by it. For a half turn about Y the trace is -1 and the first
// formula would divide by zero; the third gives s = 4 and y = 1.
Quaternion fromAxes(Vector3 r, Vector3 u, Vector3 f) {
  // Columns r, u, f of a rotation matrix to a quaternion (Shepperd's method).
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

// Brings an angle in radians into [0, 2π), leaving values a hair below zero alone.
float sanitize(float a) {
  constexpr float twoPi = 2.0f * Mathf::PI;
  // Rounding noise such as -0.00005 stays at about -0.003 degrees rather than jumping to almost
  // 360.
  if (a < -0.0001f) return a + twoPi;
  if (a > twoPi - 0.0001f) return a - twoPi;
  return a;
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  float hx = xDeg * Mathf::Deg2Rad * 0.5f, hy = yDeg * Mathf::Deg2Rad * 0.5f, hz = zDeg * Mathf::Deg2Rad * 0.5f;
  Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  // The rightmost factor acts first. Euler(0, 90, 0) gives y = w = 0.7071, which turns +Z to +X.
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  float h = angleDeg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  // When up is parallel to forward their cross product vanishes and gives no right axis; the
  // shortest turn is used and up is ignored.
  if (r.sqrMagnitude() < 1e-12f) return FromToRotation(Vector3::forward(), f);
  r = r.normalized();
  Vector3 u = Vector3::Cross(f, r);
  return fromAxes(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return identity();
  // For opposite directions the cross product and 1 + d both vanish, so any perpendicular axis
  // serves: one from right, or from up when a lies along right.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin and w is 1 + cos of the full angle; normalising turns these
  // into the sine and cosine of the half angle. At 90 degrees both are 1 and become 0.7071.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Inverse(Quaternion q) {
  float n = Dot(q, q);
  if (n == 0.0f) return identity();
  // Dividing by the squared length makes this exact for non-unit input too: w = 2 inverts to 2 / 4
  // = 0.5.
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The dot product is the cosine of half the angle, hence the doubling below; the cap keeps
  // rounding from pushing acos out of its domain.
  float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

namespace {

// The spherical interpolation along the shorter way; `theta`: the acos of their dot product
// once `b` is turned that way (taken only when needed, or given by the caller).
template <class Theta>
Quaternion slerpShorter(Quaternion a, Quaternion b, float t, Theta theta) {
  float d = Quaternion::Dot(a, b);
  if (d < 0.0f) {  // the shorter way round
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Under about 3.6 degrees apart the sine below nears zero, so a straight blend is used and theta
  // is never called.
  if (d > 0.9995f) {
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.normalized();
  }
  const float angle = theta(d);
  float s = std::sin(angle);
  // The weights are 1 and 0 at t = 0, and 0 and 1 at t = 1; values outside that range extrapolate
  // along the same arc.
  float wa = std::sin((1.0f - t) * angle) / s;
  float wb = std::sin(t * angle) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

}  // namespace

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
  return slerpShorter(a, b, t, [](float d) { return std::acos(Mathf::Clamp(d, -1.0f, 1.0f)); });
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpKnowingHalfAngle(Quaternion a, Quaternion b, float t, float halfAngle) {
  // After the turn to the shorter way the dot product is |Dot(a, b)|, clamped the same way.
  return slerpShorter(a, b, Mathf::Clamp01(t), [halfAngle](float) { return halfAngle; });
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  Quaternion r{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
               a.w + (sign * b.w - a.w) * t};
  return r.normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 40 degrees to go and maxDegrees 10, t is 0.25; the cap at 1 prevents overshoot. A
  // negative maxDegrees turns away from `to`.
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::eulerAngles() const {
  Rot3 r(normalized());
  const auto& m = r.m;
  Vector3 v;
  // m[1][2] is minus the sine of the pitch. Beyond about 87.4 degrees the pitch reads as exactly
  // 90 up or down, with roll 0 and the whole remaining turn put into yaw.
  if (m[1][2] < 0.999f) {
    if (m[1][2] > -0.999f) {
      v = {std::asin(-m[1][2]), std::atan2(m[0][2], m[2][2]), std::atan2(m[1][0], m[1][1])};
    } else {  // looking straight down: yaw and roll share one degree of freedom
      v = {Mathf::PI * 0.5f, std::atan2(m[0][1], m[0][0]), 0.0f};
    }
  } else {  // straight up
    // sanitize turns this -90 into 270 degrees.
    v = {-Mathf::PI * 0.5f, std::atan2(-m[0][1], m[0][0]), 0.0f};
  }
  return {sanitize(v.x) * Mathf::Rad2Deg, sanitize(v.y) * Mathf::Rad2Deg, sanitize(v.z) * Mathf::Rad2Deg};
}

Quaternion Quaternion::normalized() const {
  float n = std::sqrt(Dot(*this, *this));
  // Too short to have a direction, so the identity stands in and no division by zero occurs.
  if (n < 1e-12f) return identity();
  return {x / n, y / n, z / n, w / n};
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
  return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace engine
