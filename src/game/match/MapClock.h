#pragma once
// The map timers' clock. "Now" is a UTC date-time made from the device's own clock (a fixed
// epoch plus the device's time), so a headless run is reproducible and a test steps time by
// stepping the device. Devices tell each other only relative seconds, so their clocks need
// not agree.
#include <chrono>
#include <string>

#include "engine/core/Device.h"

namespace game {

// A span of time in the date-time's own ticks (100 ns).
using TimeSpan = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
// A UTC date-time.
using DateTime = std::chrono::time_point<std::chrono::system_clock, TimeSpan>;

namespace MapClock {

// Midnight, 1 January 2024, UTC: the date-time of a device that has just started.
inline constexpr DateTime kEpoch{std::chrono::sys_days{std::chrono::year{2024} / 1 / 1}};

// Now on this device.
DateTime UtcNow(const engine::Device& device);

TimeSpan Seconds(double seconds);
// The span in seconds, fractions kept.
double TotalSeconds(TimeSpan span);

// The span as "{0:0}:{1:00}": its minutes component, then its seconds component in two
// digits (components, as a time span has them: the hours do not count into the minutes,
// and both carry the sign of a negative span).
std::string MinutesSeconds(TimeSpan span);

}  // namespace MapClock
}  // namespace game
