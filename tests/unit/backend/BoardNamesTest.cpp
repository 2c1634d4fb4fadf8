/*
 * Checks that a date maps to a yearly and a monthly board name: W with the year, and W with the
 * full month in capitals. The cases include both ends of a year.
 */
#include <gtest/gtest.h>

#include "backend/common/BoardNames.h"

namespace backend {
namespace {

using namespace std::chrono;

TEST(BoardNames, YearAndMonthBoardsOfADate) {
  struct Case {
    year_month_day date;
    const char* year;
    const char* month;
  };
  const Case cases[] = {
      {2024y / March / 15, "W2024", "WMARCH"},
      {2025y / January / 1, "W2025", "WJANUARY"},
      {2026y / December / 31, "W2026", "WDECEMBER"},
      {2024y / September / 30, "W2024", "WSEPTEMBER"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(yearBoard(c.date), c.year);
    EXPECT_EQ(monthBoard(c.date), c.month);
  }
}

}  // namespace
}  // namespace backend
