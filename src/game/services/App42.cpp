/*
 * Runs the player's account and score boards as chains of asynchronous backend requests, with
 * Update polling the backend every frame. Start derives the storage keys and board names that
 * score calls rely on, so it has to run before scores are uploaded or tables requested. A new
 * account goes from CreatePlayer to CreateRealName to SaveUserScore, which uploads both boards.
 * GetTop10 starts the requests, their replies set flags on a Board, and the waitForBoard coroutine
 * finishes the table once both flags are set. Session id, score ids and the last lists read are
 * shared through App42Data; reply handlers re-check an engine::Ref because the component may be
 * gone by then.
 */
#include "game/services/App42.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RichText.h"
#include "game/menu/MainMenu.h"
#include "game/menu/PlayerStats.h"
#include "game/services/CloudSave.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/App42Data.h"
#include "game/shared/Constants.h"
#include "platform/online/OnlineBackend.h"

namespace game {
namespace {

using engine::GameObject;
using platform::OnlineReply;

// Per-device slot behind app42(): Awake fills it and OnDestroy empties it.
struct LiveAccount {
  engine::Ref<App42> instance;
};

// Without a chosen name, SaveUserScore neither makes an account nor uploads points.
bool hasName() { return PlayerStats::IME() != PlayerStats::kNoName; }

// A new GUID text, 8-4-4-4-12 hex digits.
std::string newGuid() {
  // The cuts at 0, 8, 12, 16 and 20 use up 32 hex digits. A shorter secret gives a malformed GUID,
  // and one under 20 characters makes substr throw.
  std::string hex = platform::newAccountSecret();
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20, 12);
}

// Tolerates the forms a number can take in a reply: 1234.6 rounds to 1235 and "120" gives 120.
// Null, other types, and text that is no number or overflows an int give 0.
int asInt(const nlohmann::json& value) {
  if (value.is_number()) return static_cast<int>(std::llround(value.get<double>()));
  if (value.is_string()) {
    try {
      return std::stoi(value.get<std::string>());
    } catch (...) {
    }
  }
  return 0;
}

// Gives "" for a missing member or one that is not a string. find returns end() on a JSON value
// that is not an object, so a null body gives "" as well.
std::string asString(const nlohmann::json& body, const char* member) {
  auto found = body.find(member);
  return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The display name in the last attached document, or none.
std::optional<std::string> displayNameOf(const nlohmann::json& entry) {
  auto docs = entry.find("documents");
  if (docs == entry.end() || !docs->is_array() || docs->empty()) return std::nullopt;
  // When several documents are attached, the last one counts. An entry whose document is not an
  // object leaves the text empty, which then fails to parse and gives no name.
  const nlohmann::json& last = docs->back();
  std::string text = last.is_object() ? asString(last, "json") : std::string();
  // The stored form has a comma before the closing brace.
  if (auto brace = text.rfind('}'); brace != std::string::npos) {
    // Looks back from the brace over white space: {"displayName":"Ana",} loses its comma and
    // becomes valid JSON, while text without that comma stays as it is. The test for 0 keeps brace
    // - 1 from wrapping round when the brace is the first character.
    auto comma = text.find_last_not_of(" \t\r\n", brace == 0 ? 0 : brace - 1);
    if (comma != std::string::npos && text[comma] == ',') text.erase(comma, 1);
  }
  // With exceptions turned off, bad text yields a discarded value, which is not an object, so the
  // entry is skipped. A readable document without a name returns "" instead, and its entry is
  // still shown.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  return asString(doc, "displayName");
}

}  // namespace

std::chrono::year_month_day App42Clock::today() const {
  if (utcDate) return *utcDate;
  return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
}

// dump quotes and escapes the name, so a quotation mark in it cannot end the string early, and
// bytes that are not valid UTF-8 are replaced instead of throwing. The comma before the brace is
// the one displayNameOf takes out again.
std::string displayNameDocument(const std::string& name) {
  return "{\"displayName\":" + nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
         ",}";
}

// A score may arrive as a double: 1500.0 becomes "1500" and 12.5 stays "12.5". The 1e15 limit
// keeps the cast inside the int64 range, where doubles still hold whole numbers exactly. Text
// passes unchanged; null and other types give "0".
std::string scoreText(const nlohmann::json& value) {
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_number()) {
    const double v = value.get<double>();
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<std::int64_t>(v));
    return fmt::format("{}", v);
  }
  if (value.is_string()) return value.get<std::string>();
  return "0";
}

App42* App42::app42() { return engine::Device::current().local<LiveAccount>().instance.get(); }

void App42::Awake() { device().local<LiveAccount>().instance = this; }

void App42::OnDestroy() {
  // Clears the slot only if it still points here. If a newer component's Awake ran before this one
  // is destroyed, that registration stays.
  auto& live = device().local<LiveAccount>().instance;
  if (live.get() == this) live = nullptr;
}

platform::OnlineBackend& App42::backend() { return platform::onlineBackend(device()); }

void App42::Update() { backend().poll(); }

// The key comes from keys_, which Start sets together with the board names. Points and board
// therefore stay on the same period even when midnight passes while the game runs.
keys::IntKey App42::pointsKey(const Board& board) const {
  return board.yearly ? keys_.yearPoints() : keys_.monthPoints();
}
// Returns a reference, so replies store the id through it. An empty id means no known entry, and
// uploadScore then saves a new one instead of editing.
std::string& App42::scoreId(const Board& board) const {
  return board.yearly ? App42Data::YEARLY_SCORE_ID() : App42Data::MONTHLY_SCORE_ID();
}

int App42::GodisnjiPoeni() const { return SecurePlayerPrefs::Get(keys_.yearPoints()); }
void App42::setGodisnjiPoeni(int points) { SecurePlayerPrefs::Set(keys_.yearPoints(), points); }
int App42::MesecniPoeni() const { return SecurePlayerPrefs::Get(keys_.monthPoints()); }
void App42::setMesecniPoeni(int points) { SecurePlayerPrefs::Set(keys_.monthPoints(), points); }

void App42::Start() {
  const std::chrono::year_month_day today = device().local<App42Clock>().today();
  keys_ = keys::periodKeys(today);
  const std::string month(keys::monthName(static_cast<unsigned>(today.month())));
  if (auto* t = Top10YearlyTitle.get()) t->setText(std::to_string(static_cast<int>(today.year())));
  if (auto* t = Top10MonthlyTitle.get()) t->setText(month);
  YEAR = "W" + std::to_string(static_cast<int>(today.year()));
  MONTH = "W" + month;

  // Accounts made before the current scheme are made anew once. This runs before the
  // upload, so that one start never makes two accounts.
  if (!hasName()) {
    // With no name there is no old account to replace. Marking the step done now keeps an account
    // made later from being remade on the next start.
    SecurePlayerPrefs::Set(keys::Migrate, std::string_view("done"));
  } else if (SecurePlayerPrefs::Get(keys::Migrate) != "done" && !PlayerStats::USER_NAME().empty()) {
    // Written before the request goes out, so the replacement is started once whatever the reply.
    SecurePlayerPrefs::Set(keys::Migrate, std::string_view("done"));
    CreatePlayer();
  }
  if (App42Data::IsSaveScore()) {
    // A one-shot request, cleared before it is served. If the step above has just begun an
    // account, SaveUserScore returns at once and the upload comes at the end of that account's
    // chain.
    App42Data::IsSaveScore() = false;
    SaveUserScore();
  }
  GetGameVersion();
}

// ---- Account -------------------------------------------------------------------------------

void App42::CreatePlayer() {
  // One account at a time: the one being made ends with an upload anyway.
  if (creating_) return;
  // Holds off a second creation and SaveUserScore until the reply. It is cleared on failure too,
  // so a later save can try again.
  creating_ = true;
  const std::string user = newGuid();
  const std::string password = platform::newAccountSecret();
  // User name and password are stored before the request, because later sign-ins read them from
  // the store. After a failed creation the name id stays empty, which makes the next SaveUserScore
  // start over with a fresh GUID.
  PlayerStats::setUSER_NAME(user);
  SecurePlayerPrefs::Set(keys::App42Password, std::string_view(password));
  // A new account has no display-name document and no entries yet.
  PlayerStats::setMY_NAME_ID("");
  // Values of the previous account must go: an old session would be taken as signed in, and old
  // score ids would make uploadScore edit entries that are not this account's.
  App42Data::SESIONID().clear();
  App42Data::YEARLY_SCORE_ID().clear();
  App42Data::MONTHLY_SCORE_ID().clear();
  backend().createUser(user, password, user + "@" + kMailDomain, [self = engine::Ref<App42>(this)](const OnlineReply& r) {
    App42* me = self.get();
    if (!me) return;
    me->creating_ = false;
    if (!r.ok) return engine::Debug::LogWarning("account: creating the user failed: {}", r.error);
    // If the reply carries no session this becomes "", and CallSignedIn in the next step signs in
    // first.
    App42Data::SESIONID() = asString(r.body, "sessionId");
    me->CreateRealName();
  });
}

void App42::CreateRealName() {
  backend().setUser(PlayerStats::USER_NAME());
  CallSignedIn(
      [self = engine::Ref<App42>(this)](auto done) {
        if (App42* me = self.get()) me->backend().insertDocument(kDatabase, kCollection, displayNameDocument(PlayerStats::IME()), done);
      },
      [self = engine::Ref<App42>(this)](const OnlineReply& r) {
        App42* me = self.get();
        if (!me) return;
        if (!r.ok) return engine::Debug::LogWarning("account: storing the name failed: {}", r.error);
        // The stored docId marks the account as complete: ChangeUserName needs it, GetTop10 asks
        // for ranks only when it is set, and SaveUserScore makes a new account while it is empty.
        // With several documents in the reply, the last id is kept.
        if (auto docs = r.body.find("documents"); docs != r.body.end() && docs->is_array())
          for (const auto& doc : *docs)
            if (doc.is_object()) PlayerStats::setMY_NAME_ID(asString(doc, "docId"));
        me->SaveUserScore();
      });
}

void App42::ChangeUserName() {
  const std::string id = PlayerStats::MY_NAME_ID();
  // Without a document there is nothing to rename. The new name is not lost, since CreateRealName
  // reads PlayerStats::IME() when it stores the document.
  if (id.empty()) return;
  CallSignedIn(
      [self = engine::Ref<App42>(this), id](auto done) {
        if (App42* me = self.get())
          me->backend().updateDocument(kDatabase, kCollection, id, displayNameDocument(PlayerStats::IME()), done);
      },
      [self = engine::Ref<App42>(this)](const OnlineReply& r) {
        if (!r.ok) return engine::Debug::LogWarning("account: renaming failed: {}", r.error);
        // The cloud save slot carries the name too.
        if (App42* me = self.get())
          if (auto* cloud = me->GetComponent<CloudSave>()) cloud->SaveDataToCloud();
      });
}

// With a known session, `then` runs before this returns; otherwise it runs from the reply. After a
// failed sign-in it is dropped with just a warning, so callers must not count on being called
// back.
void App42::authenticatePlayer(std::function<void()> then) {
  if (!App42Data::SESIONID().empty()) return then();
  const std::string user = PlayerStats::USER_NAME();
  backend().authenticate(user, SecurePlayerPrefs::Get(keys::App42Password),
                         [self = engine::Ref<App42>(this), then = std::move(then)](const OnlineReply& r) {
                           if (!self.get()) return;
                           if (!r.ok) return engine::Debug::LogWarning("account: sign-in failed: {}", r.error);
                           App42Data::SESIONID() = asString(r.body, "sessionId");
                           then();
                         });
}

// `call` can run twice, so it should read its values when it runs instead of capturing them
// beforehand. `done` receives the final reply, but is not called when signing in fails.
void App42::CallSignedIn(UserCall call, std::function<void(const OnlineReply&)> done) {
  authenticatePlayer([self = engine::Ref<App42>(this), call, done] {
    if (!self.get()) return;
    call([self, call, done](const OnlineReply& r) {
      App42* me = self.get();
      // 401 on a call made as the player: the session is over. One more sign-in; a second
      // refusal is the answer.
      if (r.status != 401 || !me) return done(r);
      engine::Debug::Log("account: the session is no longer valid ({}); signing in again", r.error);
      // Has to come before authenticatePlayer, which would otherwise see a session and repeat the
      // call at once with the refused one. The repeat hands `done` over directly, so a second 401
      // ends there and cannot loop.
      App42Data::SESIONID().clear();
      me->authenticatePlayer([self, call, done] {
        if (self.get()) call(done);
      });
    });
  });
}

// ---- Scores --------------------------------------------------------------------------------

void App42::SaveUserScore() {
  // While an account is being created this does nothing, as CreateRealName calls it again once the
  // name is stored.
  if (!hasName() || creating_) return;
  // An install without a password of its own (older builds shared one) gets a new account.
  if (PlayerStats::MY_NAME_ID().empty() || std::string(SecurePlayerPrefs::Get(keys::App42Password)).empty())
    return CreatePlayer();
  // One sign-in for both boards.
  authenticatePlayer([self = engine::Ref<App42>(this)] {
    App42* me = self.get();
    if (!me) return;
    me->uploadScore(me->yearly_);
    me->uploadScore(me->monthly_);
  });
}

void App42::uploadScore(const Board& board) {
  // Carries the period flag instead of a Board reference, and finds the board again on the
  // component once that is known to be alive.
  auto stored = [self = engine::Ref<App42>(this), yearly = board.yearly](const OnlineReply& r) {
    App42* me = self.get();
    if (!me) return;
    if (!r.ok) return engine::Debug::LogWarning("account: saving the score failed: {}", r.error);
    // The entry may sit under "score" or be the body itself. Its id is kept so that the next
    // upload edits the same entry.
    const nlohmann::json& score = r.body.contains("score") ? r.body["score"] : r.body;
    me->scoreId(yearly ? me->yearly_ : me->monthly_) = asString(score, "scoreId");
  };
  // The points and the entry are read when the call is made, so a repeat after a new
  // sign-in sends what the device holds then.
  CallSignedIn(
      [self = engine::Ref<App42>(this), yearly = board.yearly](auto done) {
        App42* me = self.get();
        if (!me) return;
        const Board& b = yearly ? me->yearly_ : me->monthly_;
        const int points = SecurePlayerPrefs::Get(me->pointsKey(b));
        const std::string& id = me->scoreId(b);
        // A first upload of 350 points saves a new entry and the reply stores its id; a later
        // upload of 420 then edits that entry, so the player does not collect several.
        if (!id.empty())
          me->backend().editScore(id, points, done);
        else
          me->backend().saveScore(me->boardName(b), PlayerStats::USER_NAME(), points, done);
      },
      std::move(stored));
}

void App42::CorrectYearlyScore() { correctScore(yearly_); }
void App42::CorrectMonthlyScore() { correctScore(monthly_); }

void App42::correctScore(Board& board) { uploadScore(board); }

// ---- Top ten -------------------------------------------------------------------------------

void App42::GetTop10() {
  // A waiting bonus goes to the menu before any table is loaded. `state` is a reference, so the
  // test below sees what the menu's calls left there: a bonus still set ends the visit here, and
  // with both cleared the loading goes on.
  App42State& state = App42Data::get();
  if (MainMenu* m = menu.get()) {
    if (state.BONUS_MONTHLY != BonusKind::None) m->GetMonthlyBonus();
    if (state.BONUS_YEARLY != BonusKind::None) m->GetYearlyBonus();
  }
  if (state.BONUS_MONTHLY != BonusKind::None || state.BONUS_YEARLY != BonusKind::None) return;

  for (GameObject* spinner : {SpinnerYearly.get(), SpinnerMonthly.get()})
    if (spinner) spinner->SetActive(true);
  // Back to the defaults, where both done flags are true: a request that is then skipped counts as
  // finished. The boards are overwritten in place because coroutines and replies refer to these
  // same members.
  for (Board* board : {&yearly_, &monthly_}) *board = Board{.yearly = board->yearly};
  clearTable(YearlyTable.get());
  clearTable(MonthlyTable.get());

  // The requests come before the coroutines because they lower the done flags. A coroutine that
  // looked first could find both still true and finish an empty table.
  requestTopTen(yearly_);
  requestTopTen(monthly_);
  if (!PlayerStats::MY_NAME_ID().empty()) {
    requestRank(yearly_);
    requestRank(monthly_);
  }
  StartCoroutine(waitForBoard(yearly_));
  StartCoroutine(waitForBoard(monthly_));
}

void App42::requestTopTen(Board& board) {
  // A player more than 2000 points below the tenth place cannot enter the table within a
  // visit: the one read last is shown again.
  const int last = board.yearly ? App42Data::YearlyLastPoints() : App42Data::MonthlyLastPoints();
  const int points = SecurePlayerPrefs::Get(pointsKey(board));
  // With a tenth place of 5000, a player holding 3000 still asks (5000 <= 5000), while one holding
  // 2500 does not (5000 > 4500). A negative last value always asks. When skipped, isGetData stays
  // false and waitForBoard draws the lists kept in App42Data.
  if (!(last < 0 || last <= points + 2000)) return;
  board.isGetData = true;
  board.topTenDone = false;
  backend().topRankers(boardName(board), 10, kDatabase, kCollection,
                       [self = engine::Ref<App42>(this), yearly = board.yearly](const OnlineReply& r) {
                         if (App42* me = self.get()) me->topTenReceived(yearly ? me->yearly_ : me->monthly_, r);
                       });
}

void App42::topTenReceived(Board& board, const OnlineReply& reply) {
  if (!reply.ok) {
    engine::Debug::LogWarning("leaderboard: reading {} failed: {}", boardName(board), reply.error);
    ShowInfoMsg(kNoConnection, 7.0f);
    return;
  }
  App42State& state = App42Data::get();
  board.topTenDone = true;
  auto& players = board.yearly ? state.YearPlayers : state.MonthPlayers;
  auto& scores = board.yearly ? state.YearScore : state.MonthScore;
  // Emptied only after a good reply, so a failed read keeps the earlier lists.
  players.clear();
  scores.clear();
  GameObject* table = (board.yearly ? YearlyTable : MonthlyTable).get();
  const std::string me = PlayerStats::USER_NAME();
  auto entries = reply.body.find("scores");
  if (entries == reply.body.end() || !entries->is_array()) return;
  for (int i = 0; i < static_cast<int>(entries->size()) && i < 10; ++i) {
    const nlohmann::json& entry = (*entries)[static_cast<std::size_t>(i)];
    // Rows follow the position in the reply: a skipped entry leaves its own row hidden and does
    // not move the ones after it up.
    if (!entry.is_object()) continue;
    std::optional<std::string> name = displayNameOf(entry);
    if (!name) continue;
    const nlohmann::json value = entry.value("value", nlohmann::json(0));
    const std::string text = scoreText(value);
    // Both lists grow together, so one index fits both. The name is kept raw and escaped when
    // shown, here and again when waitForBoard redraws it.
    players.push_back(*name);
    scores.push_back(text);
    const std::string shown = engine::RichText::Escape(*name);
    // The check for an empty own name matters: an entry without "userName" reads as "" and would
    // otherwise be marked as this player.
    if (!me.empty() && asString(entry, "userName") == me) {
      setCell(table, i, "Name", "<color=darkblue> " + shown + "</color>");
      board.isInTopTen = true;
    } else {
      setCell(table, i, "Name", shown);
    }
    setCell(table, i, "Score", text);
    // Row 9 is the tenth place, the value requestTopTen compares against. With fewer than ten
    // entries the earlier value stays.
    if (i == 9) (board.yearly ? state.YearlyLastPoints : state.MonthlyLastPoints) = asInt(value);
  }
}

void App42::requestRank(Board& board) {
  const int temp = board.yearly ? App42Data::TempYearlyPoints() : App42Data::TempMonthlyPoints();
  // Temp holds the count the server last reported. If it was 300 and the device has 300, the known
  // rank is kept and no request is made; at 320 the rank is asked for again. A negative value
  // always asks.
  if (!(temp < 0 || temp != SecurePlayerPrefs::Get(pointsKey(board)))) return;
  rank(board) = 0;
  board.rankDone = false;
  backend().userRanking(boardName(board), PlayerStats::USER_NAME(),
                        [self = engine::Ref<App42>(this), yearly = board.yearly](const OnlineReply& r) {
                          if (App42* me = self.get()) me->rankReceived(yearly ? me->yearly_ : me->monthly_, r);
                        });
}

void App42::rankReceived(Board& board, const OnlineReply& reply) {
  // Set before the reply is judged, so a failed rank request still lets waitForBoard finish; the
  // rank is then 0 and shows as "--".
  board.rankDone = true;
  if (!reply.ok) return engine::Debug::LogWarning("leaderboard: rank on {} failed: {}", boardName(board), reply.error);
  rank(board) = asInt(reply.body.value("rank", nlohmann::json(0)));
  const int server = asInt(reply.body.value("value", nlohmann::json(0)));
  (board.yearly ? App42Data::TempYearlyPoints() : App42Data::TempMonthlyPoints()) = server;
  // Stored before the comparison below, because an upload from there uses this id to edit the
  // entry the server already has.
  scoreId(board) = asString(reply.body, "scoreId");
  // Each side takes the higher count.
  const int device = SecurePlayerPrefs::Get(pointsKey(board));
  if (device < server)
    SecurePlayerPrefs::Set(pointsKey(board), server);
  else if (server < device)
    board.yearly ? CorrectYearlyScore() : CorrectMonthlyScore();
}

// Looks every 0.1 seconds until both replies are in or were never needed. `board` must be one of
// the component's own members, since the reference is used across the waits.
engine::Co App42::waitForBoard(Board& board) {
  while (!(board.topTenDone && board.rankDone)) co_await engine::waitSeconds(0.1f);
  if (GameObject* spinner = (board.yearly ? SpinnerYearly : SpinnerMonthly).get()) spinner->SetActive(false);
  // A player in the top ten already has a marked row, so the extra row 10 stays hidden and the
  // menu is told instead. Others get row 10 with their own points and rank.
  if (board.isInTopTen) {
    if (MainMenu* m = menu.get()) board.yearly ? m->GetYearlyBonus() : m->GetMonthlyBonus();
  } else {
    GameObject* table = (board.yearly ? YearlyTable : MonthlyTable).get();
    setCell(table, 10, "Name", "<color=darkblue> " + engine::RichText::Escape(PlayerStats::IME()) + "</color>");
    if (rank(board) != 0) {
      setCell(table, 10, "Score", std::to_string(SecurePlayerPrefs::Get(pointsKey(board))));
      setCell(table, 10, "Rank", std::to_string(rank(board)));
    } else {
      setCell(table, 10, "Score", "0");
      setCell(table, 10, "Rank", "--");
    }
  }
  // No list was requested this time, so rows 0 to 9 are filled from the lists kept from the last
  // read.
  if (!board.isGetData) {
    const App42State& state = App42Data::get();
    const auto& players = board.yearly ? state.YearPlayers : state.MonthPlayers;
    const auto& scores = board.yearly ? state.YearScore : state.MonthScore;
    GameObject* table = (board.yearly ? YearlyTable : MonthlyTable).get();
    for (std::size_t i = 0; i < players.size() && i < scores.size() && i < 10; ++i) {
      setCell(table, static_cast<int>(i), "Name", engine::RichText::Escape(players[i]));
      setCell(table, static_cast<int>(i), "Score", scores[i]);
    }
  }
}

// Blanks rows 0 to 9 and the player's own row 10, then hides them. Setting "" never turns a row
// on, so the rows stay hidden until setCell gets real text.
void App42::clearTable(GameObject* table) {
  for (int row = 0; row <= 10; ++row) {
    setCell(table, row, "Name", "");
    setCell(table, row, "Score", "");
    if (engine::Transform* t = table ? table->transform().Find(std::to_string(row)) : nullptr)
      t->gameObject().SetActive(false);
  }
  setCell(table, 10, "Rank", "");
  showEmptyNote(table);
}

// Ignores a missing table, row or cell, so a row without a "Rank" cell is fine. The first text
// that is not empty turns the row on, and the note is worked out again just at that change.
void App42::setCell(GameObject* table, int row, const char* cell, const std::string& text) {
  if (!table) return;
  engine::Transform* line = table->transform().Find(std::to_string(row));
  engine::Transform* t = line ? line->Find(cell) : nullptr;
  if (!t) return;
  if (auto* widget = t->gameObject().GetComponent<engine::Text>()) widget->setText(text);
  if (!text.empty() && !line->gameObject().activeSelf()) {
    line->gameObject().SetActive(true);
    showEmptyNote(table);
  }
}

// The panel's "Empty" note shows while no row of the top ten does.
void App42::showEmptyNote(GameObject* table) {
  // The note sits two levels above the table, as a child of the panel. Row 10 is left out of the
  // count, so the player's own line does not hide the note.
  engine::Transform* scroll = table ? table->transform().parent() : nullptr;
  engine::Transform* panel = scroll ? scroll->parent() : nullptr;
  engine::Transform* note = panel ? panel->Find("Empty") : nullptr;
  if (!note) return;
  bool any = false;
  for (int row = 0; row < 10; ++row)
    if (engine::Transform* t = table->transform().Find(std::to_string(row))) any = any || t->gameObject().activeSelf();
  note->gameObject().SetActive(!any);
}

// ---- Version -------------------------------------------------------------------------------

void App42::GetGameVersion() {
  // The version is kept per device and outlives the menu scene, so a return to the menu compares
  // again without another request.
  if (!device().local<App42Class>().CURENT_GAME_VERSION.empty()) return checkGameVersion();
  setBusy(true);
  backend().versionDocument([self = engine::Ref<App42>(this)](const OnlineReply& r) {
    App42* me = self.get();
    if (!me) return;
    if (!r.ok) {
      me->setBusy(false);
      engine::Debug::LogWarning("version: reading failed: {}", r.error);
      return me->ShowInfoMsg(kNoConnection, 7.0f);
    }
    // Accepts the document as the body, under "json" as an object or text, or as text in the last
    // of "documents", which wins when present. Text that fails to parse gives a value that is not
    // an object and ends in the message below.
    nlohmann::json doc = r.body.is_object() && r.body.contains("json") ? r.body["json"] : r.body;
    if (doc.is_string()) doc = nlohmann::json::parse(doc.get<std::string>(), nullptr, false);
    if (auto docs = r.body.find("documents"); docs != r.body.end() && docs->is_array() && !docs->empty())
      doc = nlohmann::json::parse(asString(docs->back(), "json"), nullptr, false);
    if (!doc.is_object()) {
      me->setBusy(false);
      engine::Debug::LogWarning("version: the document is not readable");
      return me->ShowInfoMsg(kNoConnection, 7.0f);
    }
    App42Class& known = me->device().local<App42Class>();
    known.CURENT_GAME_VERSION = asString(doc, "Version");
    known.MY_NEW_GAME_URL = asString(doc, "androidGameUrl");
    me->checkGameVersion();
  });
}

void App42::checkGameVersion() {
  setBusy(false);
  // Tests for a difference, not for newer: if the document says "1.2" and the game is "1.3", the
  // menu is called too.
  if (device().local<App42Class>().CURENT_GAME_VERSION != Constants::GAME_VERSION)
    if (MainMenu* m = menu.get()) m->CallUpdateYourGame();
}

void App42::setBusy(bool busy) {
  if (MainMenu* m = menu.get())
    if (GameObject* spinner = m->Spiner.get()) spinner->SetActive(busy);
}

// ---- Info line -----------------------------------------------------------------------------

void App42::ShowInfoMsg(std::string msg, float shownTime) {
  engine::Text* line = InfoTxt.get();
  if (!line) return;
  line->setText(std::move(msg));
  line->gameObject().SetActive(true);
  // The lambda captures nothing and takes parameters because a coroutine copies its parameters
  // into its frame, while captures would die with the temporary lambda. A 7 second message
  // followed at 3 seconds by another stays harmless: the first wakes with generation 1, finds 2
  // and leaves the newer text alone.
  StartCoroutine([](App42* self, std::uint64_t generation, float wait) -> engine::Co {
    co_await engine::waitSeconds(wait);
    if (self->infoGeneration_ == generation) self->DeleteMsg();
  }(this, ++infoGeneration_, shownTime));
}

// Without a time, the text stays until another message replaces it or DeleteMsg is called.
void App42::ShowInfoMsg(std::string msg) {
  engine::Text* line = InfoTxt.get();
  if (!line) return;
  ++infoGeneration_;  // a pending hide no longer applies
  line->setText(std::move(msg));
  line->gameObject().SetActive(true);
}

void App42::DeleteMsg() {
  if (auto* line = InfoTxt.get()) {
    line->setText("");
    line->gameObject().SetActive(false);
  }
}

}  // namespace game
