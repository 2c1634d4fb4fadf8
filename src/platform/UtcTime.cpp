/*
 * Converts whole-second UTC times to text and back. Parsing tries two layouts in turn and sends
 * the numbers from either through one checked conversion, so both obey the same limits. Text that
 * fits neither gives an empty result.
 */
#include "platform/UtcTime.h"

#include <cstdio>
#include <ctime>

#include <fmt/format.h>

namespace platform {
namespace {

// The day is left to date.ok(), which knows month lengths: 30 February is refused. Second 60
// passes and rolls over, so 23:59:60 becomes 00:00:00 of the next day.
std::optional<UtcTime> fromFields(int year, int month, int day, int hour, int minute, int second) {
  if (year < 1970 || year > 9999 || month < 1 || month > 12 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 60)
    return std::nullopt;
  std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                   std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
         std::chrono::seconds(second);
}

}  // namespace

std::string formatUtc(UtcTime time) {
  auto days = std::chrono::floor<std::chrono::days>(time);
  std::chrono::year_month_day date(days);
  std::chrono::hh_mm_ss clock(time - days);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), clock.hours().count(),
                     clock.minutes().count(), clock.seconds().count());
}

std::optional<UtcTime> parseUtc(std::string_view text) {
  const std::string s(text);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, used = 0;
  // %n stores how much was read without counting as a field; comparing it with the size refuses
  // trailing text.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &y, &mo, &d, &h, &mi, &sec, &used) == 6 &&
      used == static_cast<int>(s.size()))
    return fromFields(y, mo, d, h, mi, sec);

  char half[3] = {};
  used = 0;
  // The second %n is reached only after an AM/PM marker, so a 24-hour text keeps the first count.
  int fields = std::sscanf(s.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n %2[APM]%n", &mo, &d, &y, &h, &mi, &sec, &used, half, &used);
  if (fields < 6 || used != static_cast<int>(s.size())) return std::nullopt;
  if (fields == 7) {
    const std::string_view tt(half);
    if ((tt != "AM" && tt != "PM") || h < 1 || h > 12) return std::nullopt;
    // 12 AM gives 0, 12 PM gives 12 and 10 PM gives 22.
    h = h % 12 + (tt == "PM" ? 12 : 0);
  }
  return fromFields(y, mo, d, h, mi, sec);
}

UtcTime utcNow() { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }

}  // namespace platform
