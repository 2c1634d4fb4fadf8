#pragma once
// The shared game state: values that outlive scene changes. One set per device; the
// accessors answer for the device whose loop is running, under the names the game uses.
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/shared/GameType.h"

namespace game {

struct App42State {
  std::string SESIONID;          // backend sign-in id
  std::string YEARLY_SCORE_ID;   // the player's yearly leaderboard entry id
  std::string MONTHLY_SCORE_ID;
  int YearlyLastPoints = -1;
  int MonthlyLastPoints = -1;
  int TempYearlyPoints = -1;
  int TempMonthlyPoints = -1;
  std::vector<std::string> YearPlayers, YearScore, MonthPlayers, MonthScore;  // top-ten tables
  bool IsSaveScore = false;      // scores await upload
  BonusKind BONUS = BonusKind::None;          // random or video bonus
  BonusKind BONUS_YEARLY = BonusKind::None;
  BonusKind BONUS_MONTHLY = BonusKind::None;
  bool IS_CREATE_ROOM = false;   // create a new room instead of joining one
  GameType GAME_TYPE = GameType::FreeForAll;
  // Every ship alive in the current battle on this device, in the order they appeared.
  std::vector<engine::Ref<engine::GameObject>> ALL_SHIPS;
  engine::Ref<engine::GameObject> MY_SHIP;  // the local player's ship
  std::string MY_SHIP_NAME;                 // the local player's battle name
  // False blocks steering and the gun buttons (map end, team game end, ping of 1000 ms+).
  bool IS_CONNECTION_OK = true;

  // True when any of the three bonus codes is `kind`.
  bool hasBonus(BonusKind kind) const { return BONUS == kind || BONUS_YEARLY == kind || BONUS_MONTHLY == kind; }
};

class App42Data {
 public:
  static App42State& of(engine::Device& device) { return device.local<App42State>(); }
  static App42State& get() { return of(engine::Device::current()); }

  static std::string& SESIONID() { return get().SESIONID; }
  static std::string& YEARLY_SCORE_ID() { return get().YEARLY_SCORE_ID; }
  static std::string& MONTHLY_SCORE_ID() { return get().MONTHLY_SCORE_ID; }
  static int& YearlyLastPoints() { return get().YearlyLastPoints; }
  static int& MonthlyLastPoints() { return get().MonthlyLastPoints; }
  static int& TempYearlyPoints() { return get().TempYearlyPoints; }
  static int& TempMonthlyPoints() { return get().TempMonthlyPoints; }
  static std::vector<std::string>& YearPlayers() { return get().YearPlayers; }
  static std::vector<std::string>& YearScore() { return get().YearScore; }
  static std::vector<std::string>& MonthPlayers() { return get().MonthPlayers; }
  static std::vector<std::string>& MonthScore() { return get().MonthScore; }
  static bool& IsSaveScore() { return get().IsSaveScore; }
  static BonusKind& BONUS() { return get().BONUS; }
  static BonusKind& BONUS_YEARLY() { return get().BONUS_YEARLY; }
  static BonusKind& BONUS_MONTHLY() { return get().BONUS_MONTHLY; }
  static bool& IS_CREATE_ROOM() { return get().IS_CREATE_ROOM; }
  static GameType& GAME_TYPE() { return get().GAME_TYPE; }
  static std::vector<engine::Ref<engine::GameObject>>& ALL_SHIPS() { return get().ALL_SHIPS; }
  static engine::Ref<engine::GameObject>& MY_SHIP() { return get().MY_SHIP; }
  static std::string& MY_SHIP_NAME() { return get().MY_SHIP_NAME; }
  static bool& IS_CONNECTION_OK() { return get().IS_CONNECTION_OK; }
};

}  // namespace game
