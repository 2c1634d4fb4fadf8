#pragma once
#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <variant>

// The stored key catalogue: every key the game keeps on the device, the store it lives in,
// its type and the default its readers pass. Readers take the key and the default from
// here, never from a literal of their own:
//
//   int gold = prefs.Get(keys::ZLATO);
//   prefs.Set(keys::ZLATO, gold + reward);
namespace game::keys {

// Secure: hidden name, enciphered value bound to the device. Plain: as it is.
enum class Store { Secure, Plain };

// One stored key: its name, store and the default its reader passes. T is int, float or
// std::string_view (strings).
template <class T>
struct StoredKey {
  std::string_view name;
  Store store = Store::Secure;
  T defaultValue{};
};

using IntKey = StoredKey<int>;
using FloatKey = StoredKey<float>;
using StringKey = StoredKey<std::string_view>;

// ---- Player profile and economy
inline constexpr IntKey ZLATO{"ZLATO", Store::Secure, 0};                                   // gold balance
inline constexpr IntKey NIVO{"NIVO", Store::Secure, 1};                                     // player level
inline constexpr StringKey IME{"IME", Store::Plain, "TAP TO ENTER YOUR NAME"};             // display name, upper-case;
                                                                                // the default marks "no name yet"
inline constexpr StringKey App42UserName{"App42UserName", Store::Secure, ""};               // backend account user name
inline constexpr StringKey UserNameId{"UserNameId", Store::Secure, ""};                     // display-name document id
inline constexpr StringKey App42Password{"App42Password", Store::Secure, ""};               // this install's own account password
inline constexpr StringKey Migrate{"Migrate", Store::Plain, ""};                           // "done" once migrated; absent before
inline constexpr StringKey GamesAccountName{"GamesAccountName", Store::Secure, ""};         // cloud save: the games account
inline constexpr StringKey GamesAccountPassword{"GamesAccountPassword", Store::Secure, ""}; // its password; "" after signing out

// ---- Ships
inline constexpr StringKey TrenutniBrod{"TrenutniBrod", Store::Secure, "Etruscan"};         // current ship id

// ---- Upgrades (reload keys hold the reload time negated)
inline constexpr FloatKey SpeedUpgrade{"SpeedUpgrade", Store::Secure, 20.0f};
inline constexpr FloatKey RotationSpeedUpgrade{"RotationSpeedUpgrade", Store::Secure, 5.0f};
inline constexpr FloatKey HealthUpgrade{"HealthUpgrade", Store::Secure, 100.0f};
inline constexpr FloatKey LongRangeDamage{"LongRangeDamage", Store::Secure, 20.0f};
inline constexpr FloatKey LongRangeRange{"LongRangeRange", Store::Secure, 150.0f};
inline constexpr FloatKey LongRangeRof{"LongRangeRof", Store::Secure, -6.5f};               // upgrade control, cloud save
inline constexpr FloatKey LongRangeRofForGuns{"LongRangeRof", Store::Secure, 6.5f};         // the guns (use the absolute value)
inline constexpr FloatKey ShortRangeDamage{"ShortRangeDamage", Store::Secure, 10.0f};
inline constexpr FloatKey ShortRangeRange{"ShortRangeRange", Store::Secure, 50.0f};
inline constexpr FloatKey ShortRangeRof{"ShortRangeRof", Store::Secure, -3.5f};             // upgrade control, cloud save
inline constexpr FloatKey ShortRangeRofForGuns{"ShortRangeRof", Store::Secure, 3.5f};       // the guns (use the absolute value)
inline constexpr IntKey NumbOfUpgrades{"NumbOfUpgrades", Store::Secure, 0};
inline constexpr IntKey NumbLongRangeGuns{"NumbLongRangeGuns", Store::Secure, 2};
inline constexpr IntKey NumbLeftShortRangeGuns{"NumbLeftShortRangeGuns", Store::Secure, 3};
inline constexpr IntKey NumbRightShortRangeGuns{"NumbRightShortRangeGuns", Store::Secure, 3};

// ---- Settings
inline constexpr IntKey Quality{"Quality", Store::Secure, 2};                               // 1 low, 2 medium, 3 high
inline constexpr FloatKey AIM_SENSITIVITY{"AIM_SENSITIVITY", Store::Secure, 1.0f};
inline constexpr FloatKey BTN_SIZE{"BTN_SIZE", Store::Secure, 1.0f};

// ---- Progress flags and other plain entries
inline constexpr IntKey Tutorial{"Tutorial", Store::Plain, 0};                             // 1 once finished or skipped
inline constexpr IntKey tipIndex{"tipIndex", Store::Plain, 0};                             // next loading tip
inline constexpr StringKey isLoggedIn{"isLoggedIn", Store::Plain, "false"};                // "true" while signed in
inline constexpr StringKey LastVideoTime{"LastVideoTime", Store::Plain, ""};               // date-time text; its reader
                                                                                // passes now (UTC) minus one hour
inline constexpr IntKey SelectedLevel{"SelectedLevel", Store::Plain, 0};
inline constexpr IntKey UnlockedLevels{"UnlockedLevels", Store::Plain, 1};                 // set to 1 when absent

// ---- Ship ownership: one secure string per ship id; "Otkljucan" is owned, any other value
// (the default, or "0" from another device) is not. "Etruscan" has no entry: always owned.
inline constexpr std::string_view OTKLJUCAN = "Otkljucan";
inline constexpr std::string_view ZAKLJUCAN = "Zakljucan";
inline constexpr std::array<std::string_view, 14> kOwnableShips = {
    "greek_scout", "dying_gull", "chinese_junk", "nina",      "empress",   "hms_surprise", "black_pearl",
    "flying_dutchman", "rotterdam", "armyship", "armyship2", "armyship3", "armyship4",   "armyship5"};
// The key's name is the ship id itself, so it lives as long as the id does.
constexpr StringKey shipOwnership(std::string_view shipId) { return {shipId, Store::Secure, ZAKLJUCAN}; }

// ---- Leaderboard points: a secure int per year and per month of the UTC date, built when
// the account component starts ("W2024" and "W2024WMARCH" in March 2024).
struct PeriodKeys {
  std::string year;
  std::string month;
  IntKey yearPoints() const { return {year, Store::Secure, 0}; }
  IntKey monthPoints() const { return {month, Store::Secure, 0}; }
};
PeriodKeys periodKeys(std::chrono::year_month_day utcDate);
// "JANUARY" for 1 ... "DECEMBER" for 12 (1 for anything else).
std::string_view monthName(unsigned month);

// ---- Saved positions of the movable battle buttons: a secure float per axis named after
// the button object; 9999 means never moved (use the default layout).
inline constexpr float kButtonNeverMoved = 9999.0f;
inline constexpr std::array<std::string_view, 4> kMovableButtons = {"ButtonLongRange", "LongRangBtn",
                                                                   "ShortRangeLeftBtn", "ShortRangeRightBtn"};
struct ButtonKeys {
  std::string x;
  std::string y;
  FloatKey xKey() const { return {x, Store::Secure, kButtonNeverMoved}; }
  FloatKey yKey() const { return {y, Store::Secure, kButtonNeverMoved}; }
};
ButtonKeys buttonKeys(std::string_view buttonName);

// ---- Every fixed key above and every ship ownership key in one list, for tools and
// tests. A key read with two defaults appears once per reader.
struct CatalogueEntry {
  std::string_view name;
  Store store = Store::Secure;
  std::variant<int, float, std::string_view> defaultValue;
};
template <class T>
constexpr CatalogueEntry entry(const StoredKey<T>& key) {
  return {key.name, key.store, key.defaultValue};
}
inline constexpr auto kCatalogue = [] {
  constexpr std::array fixed = {
      entry(ZLATO),           entry(NIVO),
      entry(IME),             entry(App42UserName),
      entry(UserNameId),      entry(Migrate),
      entry(App42Password),   entry(GamesAccountName),
      entry(GamesAccountPassword),
      entry(TrenutniBrod),    entry(SpeedUpgrade),
      entry(RotationSpeedUpgrade), entry(HealthUpgrade),
      entry(LongRangeDamage), entry(LongRangeRange),
      entry(LongRangeRof),    entry(LongRangeRofForGuns),
      entry(ShortRangeDamage), entry(ShortRangeRange),
      entry(ShortRangeRof),   entry(ShortRangeRofForGuns),
      entry(NumbOfUpgrades),  entry(NumbLongRangeGuns),
      entry(NumbLeftShortRangeGuns), entry(NumbRightShortRangeGuns),
      entry(Quality),         entry(AIM_SENSITIVITY),
      entry(BTN_SIZE),        entry(Tutorial),
      entry(tipIndex),        entry(isLoggedIn),
      entry(LastVideoTime),   entry(SelectedLevel),
      entry(UnlockedLevels),
  };
  std::array<CatalogueEntry, fixed.size() + kOwnableShips.size()> all{};
  std::size_t at = 0;
  for (const auto& e : fixed) all[at++] = e;
  for (const auto ship : kOwnableShips) all[at++] = entry(shipOwnership(ship));
  return all;
}();

// The catalogue entry of a key in the given store (the first reader's when a key has
// two), or null.
const CatalogueEntry* findEntry(std::string_view name, Store store);

}  // namespace game::keys
