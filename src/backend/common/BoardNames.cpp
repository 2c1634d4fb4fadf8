/*
 * Turns a UTC date into board names by putting "W" before the year or the upper-case month name,
 * so 2024-03-15 gives "W2024" and "WMARCH".
 */
#include "backend/common/BoardNames.h"

#include <array>

namespace backend {

std::string monthName(std::chrono::month month) {
  static constexpr std::array<const char*, 12> kNames = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                                         "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
  unsigned m = static_cast<unsigned>(month);
  // A chrono::month can hold values outside 1 to 12; those give an empty string instead of reading
  // past the table.
  return m >= 1 && m <= 12 ? kNames[m - 1] : "";
}

std::string yearBoard(std::chrono::year_month_day date) {
  return "W" + std::to_string(static_cast<int>(date.year()));
}

std::string monthBoard(std::chrono::year_month_day date) { return "W" + monthName(date.month()); }

std::chrono::year_month_day utcToday() {
  return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

}  // namespace backend
