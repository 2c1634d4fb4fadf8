/*
 * Checks rounding, clamping and angle helpers against fixed values, then works a shot's elevation
 * and speed through by formula.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Math.h"

using namespace engine;

namespace {

// These halves are exact in binary, so they are true ties: 22.5 goes down to 22, 23.5 up to 24.
TEST(Mathf, RoundingHalvesGoToEven) {
  const struct { float in; int out; } cases[] = {
      {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-2.5f, -2}, {22.5f, 22}, {23.5f, 24},
      {7.5f, 8}, {12.5f, 12}, {150.5f, 150}, {2.4f, 2}, {2.6f, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
}

TEST(Mathf, ClampAndAngles) {
  EXPECT_EQ(Mathf::Clamp(80.0f, 35.0f, 65.0f), 65.0f);
  EXPECT_EQ(Mathf::Clamp01(-1.0f), 0.0f);
  // The sign gives the direction of the shorter turn from the first angle to the second.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-10, 360), 350);
}

TEST(Ballistics, WorkedShotsFromTheWeaponsRules) {
  // Elevation = atan((h + 5 T^2) / d), speed = d / (T cos(elevation)), gravity 10.
  auto elevation = [](float d, float h, float t) { return std::atan((h + 5 * t * t) / d) * Mathf::Rad2Deg; };
  auto speed = [](float d, float elev, float t) { return d / (t * std::cos(elev * Mathf::Deg2Rad)); };
  // By hand: 5 * 9 / 150 = 0.3, whose arctangent is 16.7 degrees.
  float e = elevation(150, 0, 3);
  EXPECT_NEAR(e, 16.7, 0.05);
  EXPECT_NEAR(speed(150, e, 3), 52.2, 0.05);
  // 4 units below the muzzle: a little flatter.
  EXPECT_NEAR(elevation(150, -4, 3), 15.3, 0.05);
}

}  // namespace
