/*
 * Checks the names, stores and defaults of the keys under which the game keeps its values, without
 * opening a store. Some keys are built at run time from a date or a button name; the fixed ones
 * are constants that are also listed in a catalogue, which findEntry searches by name and store
 * together. Names must stay exactly as they are here, since an entry saved under another name
 * would no longer be found.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/services/StoredKeys.h"

namespace keys = game::keys;
using namespace std::chrono;

// The year key is W and the year padded to four digits; the month key adds another W and the
// upper-case English month. 15 March 2024 gives W2024 and W2024WMARCH, so the day has no effect,
// and the same month of another year is a different key.
TEST(StoredKeys, PeriodKeysAreBuiltFromTheUtcDate) {
  const struct {
    year_month_day date;
    std::string_view year, month;
  } cases[] = {
      {2024y / March / 15, "W2024", "W2024WMARCH"},
      {2023y / December / 31, "W2023", "W2023WDECEMBER"},
      {2025y / January / 1, "W2025", "W2025WJANUARY"},
      {year(999) / September / 9, "W0999", "W0999WSEPTEMBER"},  // always four digits
  };
  for (const auto& c : cases) {
    const auto period = keys::periodKeys(c.date);
    EXPECT_EQ(period.year, c.year);
    EXPECT_EQ(period.month, c.month);
    EXPECT_EQ(period.yearPoints().name, c.year);
    EXPECT_EQ(period.monthPoints().store, keys::Store::Secure);
    EXPECT_EQ(period.monthPoints().defaultValue, 0);
  }
}

// The axis letter is appended in lower case with no separator.
TEST(StoredKeys, ButtonPositionsAreTheButtonNamePlusAnAxis) {
  const auto button = keys::buttonKeys("ShortRangeLeftBtn");
  EXPECT_EQ(button.xKey().name, "ShortRangeLeftBtnx");
  EXPECT_EQ(button.yKey().name, "ShortRangeLeftBtny");
  EXPECT_EQ(button.xKey().defaultValue, 9999.0f);
  EXPECT_EQ(button.yKey().store, keys::Store::Secure);
}

// Each pair of constants shares one name and so one stored entry. The defaults, of opposite sign,
// matter only until something is written.
TEST(StoredKeys, AKeyWithTwoReadersCarriesEachReadersDefault) {
  EXPECT_EQ(keys::LongRangeRof.name, keys::LongRangeRofForGuns.name);
  EXPECT_EQ(keys::LongRangeRof.defaultValue, -6.5f);
  EXPECT_EQ(keys::LongRangeRofForGuns.defaultValue, 6.5f);
  EXPECT_EQ(keys::ShortRangeRof.name, keys::ShortRangeRofForGuns.name);
  EXPECT_EQ(keys::ShortRangeRof.defaultValue, -3.5f);
  EXPECT_EQ(keys::ShortRangeRofForGuns.defaultValue, 3.5f);
}

TEST(StoredKeys, TheCatalogueNamesEachKeyOnceExceptForASecondReader) {
  // Name and store together make the identity, so the same name in both stores would count as two
  // keys and not as a repeat.
  std::set<std::pair<std::string_view, keys::Store>> seen;
  int secondReaders = 0;
  for (const auto& entry : keys::kCatalogue) {
    // insert reports false when the pair is already there, which marks a second reader.
    if (!seen.insert({entry.name, entry.store}).second) {
      ++secondReaders;
      // A second reader only ever differs in its default, never in the type.
      EXPECT_EQ(keys::findEntry(entry.name, entry.store)->defaultValue.index(), entry.defaultValue.index());
    }
  }
  // Fixes the count, so a name repeated by mistake in the catalogue fails here even when its type
  // matches.
  EXPECT_EQ(secondReaders, 2);  // LongRangeRof and ShortRangeRof
  // Every ship but the starter has an ownership entry, locked by default.
  for (const auto ship : keys::kOwnableShips) {
    // The loop stops at the first ship without an entry, since the next step dereferences the
    // pointer.
    const auto* entry = keys::findEntry(ship, keys::Store::Secure);
    ASSERT_NE(entry, nullptr) << ship;
    EXPECT_EQ(std::get<std::string_view>(entry->defaultValue), keys::ZAKLJUCAN);
  }
  // The starter ship has no entry of its own. ZLATO is in the catalogue for the secure store
  // alone, so asking for it in the plain one finds nothing: a lookup must name the right store.
  EXPECT_EQ(keys::findEntry("Etruscan", keys::Store::Secure), nullptr);
  EXPECT_EQ(keys::findEntry("ZLATO", keys::Store::Plain), nullptr);
  EXPECT_EQ(keys::findEntry("IME", keys::Store::Plain)->name, "IME");
}
