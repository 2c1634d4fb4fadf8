// The map timers' clock and the way a time span is shown.
#include <gtest/gtest.h>

#include "engine/core/Device.h"
#include "game/match/MapClock.h"

using namespace game;

namespace {

TEST(MapClock, ASpanShowsItsMinutesAndSecondsComponents) {
  struct Case {
    double seconds;
    const char* shown;
  };
  for (Case c : {Case{0, "0:00"}, {0.99, "0:00"}, {5, "0:05"}, {59.999, "0:59"}, {60, "1:00"}, {65.25, "1:05"},
                 {599.5, "9:59"}, {600, "10:00"}, {3599, "59:59"},
                 // The hours are not counted into the minutes.
                 {3600, "0:00"}, {3725, "2:05"},
                 // A span that has just passed zero still shows zero; a later one carries its sign.
                 {-0.5, "0:00"}, {-1.2, "0:-01"}, {-61, "-1:-01"}})
    EXPECT_EQ(MapClock::MinutesSeconds(MapClock::Seconds(c.seconds)), c.shown) << c.seconds;
}

TEST(MapClock, NowFollowsTheDeviceClockFromAFixedEpoch) {
  engine::Device a{{.name = "a", .logLevel = "off"}};
  engine::Device b{{.name = "b", .logLevel = "off"}};
  EXPECT_EQ(MapClock::UtcNow(a), MapClock::kEpoch);
  for (int i = 0; i < 90; ++i) a.step();
  EXPECT_NEAR(MapClock::TotalSeconds(MapClock::UtcNow(a) - MapClock::UtcNow(b)), 1.5, 1e-6);
  EXPECT_NEAR(MapClock::TotalSeconds(MapClock::Seconds(12.25)), 12.25, 1e-9);
}

}  // namespace
