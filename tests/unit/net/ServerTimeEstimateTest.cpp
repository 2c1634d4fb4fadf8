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

// An exchange of `rtt` seconds that came back at `receivedAt`.
void back(ServerTimeEstimate& estimate, double receivedAt, double rtt) {
  estimate.addSample(receivedAt - rtt, receivedAt - rtt / 2 + kOffset, receivedAt);
}

// A slow exchange moves the ping an eighth of the way for each quarter second since the
// exchange before it came back, and at least an eighth, so the ping follows the link as
// fast at one exchange a second as at four.
TEST(ServerTimeEstimate, PingIsTheSmoothedRoundTrip) {
  ServerTimeEstimate quick;
  ServerTimeEstimate slow;
  ServerTimeEstimate frames;
  for (ServerTimeEstimate* e : {&quick, &slow, &frames}) back(*e, 1.0, 0.2);
  EXPECT_EQ(slow.pingMs(), 200);
  for (int i = 1; i <= 4; ++i) back(quick, 1.0 + 0.25 * i, 1.0);
  back(slow, 2.0, 1.0);
  back(frames, 1.0 + 1.0 / 60.0, 1.0);
  EXPECT_EQ(quick.pingMs(), 531);  // 1000 - 800 * 0.875^4
  EXPECT_EQ(slow.pingMs(), 531);
  EXPECT_EQ(frames.pingMs(), 300);

  slow.addSample(5.0, 105.0, 4.0);  // back before it was sent: ignored
  EXPECT_EQ(slow.pingMs(), 531);
  EXPECT_EQ(slow.samples(), 2U);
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
