#include "game/match/MapClock.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace game::MapClock {

namespace {

constexpr std::int64_t kTicksPerSecond = TimeSpan::period::den;

// A whole number written with at least `digits` digits, the sign in front ("00" of -5 is "-05").
std::string padded(std::int64_t value, int digits) {
  return fmt::format("{}{:0{}}", value < 0 ? "-" : "", std::llabs(value), digits);
}

}  // namespace

DateTime UtcNow(const engine::Device& device) { return kEpoch + Seconds(device.time().time); }

TimeSpan Seconds(double seconds) { return TimeSpan(static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond))); }

double TotalSeconds(TimeSpan span) { return static_cast<double>(span.count()) / kTicksPerSecond; }

std::string MinutesSeconds(TimeSpan span) {
  // Integer division truncates toward zero, as the components of a span do.
  const std::int64_t totalSeconds = span.count() / kTicksPerSecond;
  const std::int64_t minutes = (totalSeconds / 60) % 60;
  const std::int64_t seconds = totalSeconds % 60;
  return padded(minutes, 1) + ":" + padded(seconds, 2);
}

}  // namespace game::MapClock
