/*
 * Builds the key names that depend on a date or a button, and finds fixed ones by scanning the
 * catalogue.
 */
#include "game/services/StoredKeys.h"

#include <fmt/format.h>

#include <algorithm>

namespace game::keys {

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",
                                                          "MAY",     "JUNE",     "JULY",      "AUGUST",
                                                          "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

}  // namespace

// The guard runs before the subtraction: month 0 would otherwise wrap to a huge unsigned index,
// and 13 would read past the table.
std::string_view monthName(unsigned month) { return kMonthNames[(month >= 1 && month <= 12 ? month : 1) - 1]; }

PeriodKeys periodKeys(std::chrono::year_month_day utcDate) {
  const unsigned month = static_cast<unsigned>(utcDate.month());
  // Owns the text that yearPoints() and monthPoints() only view, so it must outlive the keys they
  // return.
  PeriodKeys keys;
  keys.year = fmt::format("W{:04}", static_cast<int>(utcDate.year()));
  keys.month = keys.year + "W" + std::string(kMonthNames[(month >= 1 && month <= 12 ? month : 1) - 1]);
  return keys;
}

ButtonKeys buttonKeys(std::string_view buttonName) {
  return {std::string(buttonName) + "x", std::string(buttonName) + "y"};
}

const CatalogueEntry* findEntry(std::string_view name, Store store) {
  // Catalogue order decides between two defaults: "LongRangeRof" gives -6.5, not 6.5.
  const auto found = std::find_if(kCatalogue.begin(), kCatalogue.end(),
                                  [&](const CatalogueEntry& e) { return e.name == name && e.store == store; });
  return found != kCatalogue.end() ? &*found : nullptr;
}

}  // namespace game::keys
