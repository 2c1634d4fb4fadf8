#pragma once
// The player's online account and the two period leaderboards (the UTC year's and month's).
// One anonymous account per install (a GUID user name and a password drawn by the install,
// both in the secure store), a document carrying the display name, and the year's and the
// month's points on their boards. Builds the menu's two top-ten tables with the player's own
// rank and tells the menu when the player is in a top ten. Also reads the game's version.
//
// Every request is asynchronous; a backend that cannot be reached leaves the points on the
// device and the menu usable.
#include <chrono>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/services/StoredKeys.h"

namespace platform {
struct OnlineReply;
class OnlineBackend;
}  // namespace platform

namespace game {

class MainMenu;

// The date the account's period boards are built from; today's UTC date unless set (tests).
struct App42Clock {
  std::optional<std::chrono::year_month_day> utcDate;
  std::chrono::year_month_day today() const;
};

// Values of the account that outlive the menu scene.
struct App42Class {
  std::string CURENT_GAME_VERSION;  // "" until read
  std::string MY_NEW_GAME_URL;
};

class App42 final : public engine::Component {
 public:
  static constexpr const char* kDatabase = "USERDETAILS";
  static constexpr const char* kCollection = "UserName";
  static constexpr const char* kNoConnection = "Can't connect to the server!\nCheck your internet and try again.";
  static constexpr const char* kMailDomain = "players.salvo.example";

  // The live account component of the current device, or null.
  static App42* app42();

  // "W2024" and "WMARCH" in March 2024: the boards; set on the first frame.
  std::string YEAR, MONTH;
  int YEARLY_RANK = 0, MONTHLY_RANK = 0;  // 0: not read yet

  // Set in the menu scene.
  engine::Ref<engine::Text> Top10YearlyTitle, Top10MonthlyTitle;
  engine::Ref<engine::GameObject> YearlyTable, MonthlyTable;  // rows "0" to "10", each with "Name", "Score" (and "Rank")
  engine::Ref<engine::GameObject> SpinnerYearly, SpinnerMonthly;
  engine::Ref<engine::Text> InfoTxt;
  engine::Ref<MainMenu> menu;

  // The year's and the month's points on this device.
  int GodisnjiPoeni() const;
  void setGodisnjiPoeni(int points);
  int MesecniPoeni() const;
  void setMesecniPoeni(int points);

  void CreatePlayer();
  void CreateRealName();
  void ChangeUserName();
  void SaveUserScore();
  void GetTop10();
  void GetGameVersion();
  // Makes a call as the signed-in player (signing in first when no session is known). When
  // the backend no longer takes the session (it expired, or the backend forgot it), signs in
  // once more and makes the call again, so that a game left running never gets stuck.
  using UserCall = std::function<void(std::function<void(const platform::OnlineReply&)>)>;
  void CallSignedIn(UserCall call, std::function<void(const platform::OnlineReply&)> done);

  void ShowInfoMsg(std::string msg, float shownTime);
  void ShowInfoMsg(std::string msg);
  void DeleteMsg();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // One period's board and its table.
  struct Board {
    bool yearly = true;
    bool topTenDone = true, rankDone = true, isInTopTen = false, isGetData = false;
  };

  platform::OnlineBackend& backend();
  keys::IntKey pointsKey(const Board& board) const;
  const std::string& boardName(const Board& board) const { return board.yearly ? YEAR : MONTH; }
  std::string& scoreId(const Board& board) const;
  int& rank(const Board& board) { return board.yearly ? YEARLY_RANK : MONTHLY_RANK; }

  // Runs `then` once signed in (at once when a session is known).
  void authenticatePlayer(std::function<void()> then);
  void CorrectYearlyScore();
  void CorrectMonthlyScore();
  void correctScore(Board& board);
  void uploadScore(const Board& board);
  void requestTopTen(Board& board);
  void requestRank(Board& board);
  void topTenReceived(Board& board, const platform::OnlineReply& reply);
  void rankReceived(Board& board, const platform::OnlineReply& reply);
  engine::Co waitForBoard(Board& board);
  void clearTable(engine::GameObject* table);
  void setCell(engine::GameObject* table, int row, const char* cell, const std::string& text);
  void showEmptyNote(engine::GameObject* table);
  void checkGameVersion();
  void setBusy(bool busy);

  keys::PeriodKeys keys_;
  Board yearly_{.yearly = true}, monthly_{.yearly = false};
  std::uint64_t infoGeneration_ = 0;
  bool creating_ = false;  // an account is being made
};

// The display-name document for `name`: {"displayName":"NAME",}.
std::string displayNameDocument(const std::string& name);
// A score value as the tables show it: digits only for a whole number.
std::string scoreText(const nlohmann::json& value);

}  // namespace game
