#pragma once
// The names of the two score boards a UTC date belongs to: the year's ("W2024") and the
// month's ("WMARCH": the month name alone, so that board serves that month every year).
#include <chrono>
#include <string>

namespace backend {

std::string yearBoard(std::chrono::year_month_day date);
std::string monthBoard(std::chrono::year_month_day date);
// "MARCH" for March.
std::string monthName(std::chrono::month month);

// Today's date in UTC.
std::chrono::year_month_day utcToday();

}  // namespace backend
