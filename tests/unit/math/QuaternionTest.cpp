#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Math.h"

using namespace engine;

namespace {

void expectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol) << a << " vs " << b;
  EXPECT_NEAR(a.y, b.y, tol) << a << " vs " << b;
  EXPECT_NEAR(a.z, b.z, tol) << a << " vs " << b;
}

struct EulerCase {
  Vector3 in;
  Vector3 readBack;
};

TEST(Quaternion, EulerReadsBackInZeroTo360) {
  // X reads back only in [0, 90] and [270, 360): a pitch past 90 flips yaw and roll by 180.
  const EulerCase cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{100, 0, 0}, {80, 180, 180}},
      {{45, 370, -30}, {45, 10, 330}},
  };
  for (const auto& c : cases) expectNear(Quaternion::Euler(c.in).eulerAngles(), c.readBack, 2e-3f);
}

TEST(Quaternion, EulerAppliesRollThenPitchThenYaw) {
  // Yaw 90 turns forward (+Z) to right (+X); pitch 90 turns it down (-Y); left-handed.
  expectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  expectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
  expectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
  // With yaw and pitch together the pitch happens in the ship's own frame.
  Vector3 f = Quaternion::Euler(-30, 90, 0) * Vector3::forward();
  expectNear(f, {std::cos(30 * Mathf::Deg2Rad), 0.5f, 0});
}

TEST(Quaternion, CompassYawOfADirection) {
  const struct { Vector3 dir; float yaw; } cases[] = {
      {{0, 0, 1}, 0}, {{1, 0, 0}, 90}, {{0, 0, -1}, 180}, {{-1, 0, 0}, 270}, {{1, 0, 1}, 45},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(Quaternion::LookRotation(c.dir).eulerAngles().y, c.yaw, 1e-3f);
    float atanYaw = std::atan2(c.dir.x, c.dir.z) * Mathf::Rad2Deg;
    EXPECT_NEAR(Mathf::Repeat(atanYaw, 360), c.yaw, 1e-3f);
  }
}

TEST(Quaternion, LookRotationOfZeroIsIdentity) {
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  // Straight up still gives a rotation whose forward is up.
  expectNear(Quaternion::LookRotation(Vector3::up()) * Vector3::forward(), Vector3::up());
}

TEST(Quaternion, TinyDifferencesCompareEqualAndReadZero) {
  Quaternion a = Quaternion::Euler(0, 10, 0);
  // 0.15 degrees apart: inside the dot threshold, so "the same" and angle 0.
  Quaternion b = Quaternion::Euler(0, 10.15f, 0);
  EXPECT_TRUE(Quaternion::ApproxEqual(a, b));
  EXPECT_EQ(Quaternion::Angle(a, b), 0.0f);
  // 0.2 degrees apart is a real angle.
  Quaternion c = Quaternion::Euler(0, 10.2f, 0);
  EXPECT_FALSE(Quaternion::ApproxEqual(a, c));
  EXPECT_NEAR(Quaternion::Angle(a, c), 0.2f, 0.02f);
}

TEST(Quaternion, RotateTowardsTurnsAtMostTheStepAndSnapsInsideThreshold) {
  Quaternion from = Quaternion::identity();
  Quaternion to = Quaternion::Euler(0, 20, 0);
  Quaternion step = Quaternion::RotateTowards(from, to, 7);
  EXPECT_NEAR(step.eulerAngles().y, 7, 1e-3f);
  // Three steps of 7 arrive and stay at 20, never past it.
  Quaternion q = from;
  for (int i = 0; i < 3; ++i) q = Quaternion::RotateTowards(q, to, 7);
  EXPECT_NEAR(q.eulerAngles().y, 20, 1e-3f);
  // 0.1 degrees short of the target snaps onto it with any step.
  Quaternion almost = Quaternion::Euler(0, 19.9f, 0);
  EXPECT_EQ(Quaternion::RotateTowards(almost, to, 0.01f), to);
}

TEST(Quaternion, SlerpAndLerpTakeTheShorterWay) {
  Quaternion a = Quaternion::Euler(0, 350, 0);
  Quaternion b = Quaternion::Euler(0, 10, 0);
  EXPECT_NEAR(Quaternion::Slerp(a, b, 0.5f).eulerAngles().y, 0, 1e-3f);
  Vector3 lerped = Quaternion::Lerp(a, b, 0.5f).eulerAngles();
  EXPECT_TRUE(std::fabs(lerped.y) < 1e-3f || std::fabs(lerped.y - 360) < 1e-3f) << lerped;
  EXPECT_NEAR(Quaternion::Slerp(a, b, 2.0f).eulerAngles().y, 10, 1e-3f);  // clamped
}

TEST(Quaternion, SlerpGivenItsHalfAngleIsSlerpToTheLastBit) {
  // The steering rules hand over the half angle they took; every copy of a ship repeats the
  // turn, so the answer must be Slerp's exactly: wide and near turns (the near ones
  // interpolate linearly), the longer way round, the dot product's sign of zero, t outside 0..1.
  struct Case {
    Quaternion a, b;
    float t;
  } cases[] = {
      {Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 130, 0), 0.1f},
      {Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f},
      {Quaternion::Euler(0, 20, 0), Quaternion::Euler(0, 21, 0), 0.3f},
      {Quaternion::Euler(0, 20, 0), Quaternion{-0.0f, 0.0f, -0.0f, -1.0f} * Quaternion::Euler(0, 200, 0), 0.7f},
      {Quaternion::identity(), Quaternion{0.0f, 1.0f, 0.0f, 0.0f}, 0.25f},
      {Quaternion::identity(), Quaternion{0.0f, 1.0f, 0.0f, -0.0f}, 0.25f},
      {Quaternion::Euler(30, 40, 50), Quaternion::Euler(-20, 190, 5), 1.5f},
      {Quaternion::Euler(30, 40, 50), Quaternion::Euler(-20, 190, 5), -0.5f},
  };
  for (const Case& c : cases) {
    const float half = std::acos(std::fmin(std::fabs(Quaternion::Dot(c.a, c.b)), 1.0f));
    EXPECT_EQ(Quaternion::SlerpKnowingHalfAngle(c.a, c.b, c.t, half), Quaternion::Slerp(c.a, c.b, c.t))
        << c.a << " to " << c.b << " at " << c.t;
  }
}

TEST(Quaternion, InverseUndoesARotation) {
  Quaternion q = Quaternion::Euler(12, 34, 56);
  expectNear(Quaternion::Inverse(q) * (q * Vector3{1, 2, 3}), {1, 2, 3});
}

TEST(Vector3, SlerpOfPositionsArcsAroundTheOrigin) {
  // Halfway between (10, 0, 0) and (0, 0, 20): on the arc, length 15, at 45 degrees.
  Vector3 mid = Vector3::Slerp({10, 0, 0}, {0, 0, 20}, 0.5f);
  EXPECT_NEAR(mid.magnitude(), 15, 1e-3f);
  expectNear(mid.normalized(), Vector3{1, 0, 1}.normalized());
  expectNear(Vector3::Slerp({10, 0, 0}, {0, 0, 20}, 1.0f), {0, 0, 20});
  // Opposite points still arc (not through the origin).
  EXPECT_NEAR(Vector3::Slerp({5, 0, 0}, {-5, 0, 0}, 0.5f).magnitude(), 5, 1e-3f);
}

TEST(Vector3, BasicsTable) {
  EXPECT_FLOAT_EQ(Vector3::Distance({0, 0, 0}, {3, 4, 0}), 5);
  EXPECT_FLOAT_EQ(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90);
  EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), Vector3(10, 0, 0));
  EXPECT_EQ(Vector3(0, 0, 0).normalized(), Vector3::zero());
}

TEST(Matrix4x4, TrsAndInverseRoundTrip) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  expectNear(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
  expectNear(m.inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1});
}

}  // namespace
