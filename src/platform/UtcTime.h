#pragma once
// Date-times as text, in UTC. The game writes the unambiguous form
// "2026-12-24T22:00:48Z"; it also reads the month-first form older builds wrote,
// "12/24/2026 10:00:48 PM" (or with a 24-hour clock and no AM/PM).
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using UtcTime = std::chrono::sys_seconds;

std::string formatUtc(UtcTime time);
// The time a text holds, in either form; empty when it holds none.
std::optional<UtcTime> parseUtc(std::string_view text);

UtcTime utcNow();

}  // namespace platform
