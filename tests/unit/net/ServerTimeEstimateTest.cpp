#include "net/ServerTimeEstimate.h"

#include <gtest/gtest.h>

namespace net {
namespace {

// The relay's clock runs 100 s ahead of the device's. Each exchange: sent at t0, stamped
// after `up` seconds, back after `down` more.
struct Exchange {
  double t0;
  double up;
  double down;
};
constexpr double kOffset = 100.0;

void feed(ServerTimeEstimate& estimate, const Exchange& e) {
  estimate.addSample(e.t0, e.t0 + e.up + kOffset, e.t0 + e.up + e.down);
}

TEST(ServerTimeEstimate, EvenLegsGiveTheExactClock) {
  ServerTimeEstimate estimate;
  EXPECT_FALSE(estimate.hasEstimate());
  feed(estimate, {1.0, 0.05, 0.05});
  EXPECT_TRUE(estimate.hasEstimate());
  EXPECT_DOUBLE_EQ(estimate.serverTime(2.0), 102.0);
  EXPECT_EQ(estimate.pingMs(), 100);
}

// Slow legs (a queue on the way up, a late poll on the way down) make an exchange lie by
// half its extra delay; the estimate rests on the fastest leg seen in each direction.
TEST(ServerTimeEstimate, FastLegsWinOverSlowOnes) {
  ServerTimeEstimate estimate;
  feed(estimate, {1.0, 0.30, 0.05});  // alone it would say 100.125
  feed(estimate, {2.0, 0.05, 0.25});  // alone it would say 99.9
  feed(estimate, {3.0, 0.05, 0.40});
  feed(estimate, {4.0, 0.50, 0.05});
  EXPECT_NEAR(estimate.offset(), kOffset, 1e-9);
}

TEST(ServerTimeEstimate, PingIsTheSmoothedRoundTrip) {
  ServerTimeEstimate estimate;
  feed(estimate, {0.0, 0.1, 0.1});
  EXPECT_EQ(estimate.pingMs(), 200);
  feed(estimate, {1.0, 0.5, 0.5});  // one slow exchange moves it an eighth of the way
  EXPECT_EQ(estimate.pingMs(), 300);
  estimate.addSample(5.0, 105.0, 4.0);  // back before it was sent: ignored
  EXPECT_EQ(estimate.pingMs(), 300);
  EXPECT_EQ(estimate.samples(), 2U);
}

// Old exchanges leave the window, so a clock that drifts is followed.
TEST(ServerTimeEstimate, OnlyTheLastWindowCounts) {
  ServerTimeEstimate estimate;
  for (std::size_t i = 0; i < ServerTimeEstimate::kWindow; ++i) {
    estimate.addSample(double(i), double(i) + 0.01 + 50.0, double(i) + 0.02);
  }
  EXPECT_NEAR(estimate.offset(), 50.0, 1e-9);
  for (std::size_t i = 0; i < ServerTimeEstimate::kWindow; ++i) {
    double t = 1000.0 + double(i);
    estimate.addSample(t, t + 0.01 + 60.0, t + 0.02);
  }
  EXPECT_NEAR(estimate.offset(), 60.0, 1e-9);
}

}  // namespace
}  // namespace net
