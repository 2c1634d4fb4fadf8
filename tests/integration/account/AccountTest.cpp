// The menu's account against a real backend server on loopback: a headless menu device
// signs up, uploads its points and reads both top-ten tables, as a player's game does.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "backend/client/BackendClient.h"
#include "integration/account/LoopbackServer.h"
#include "game/services/App42.h"
#include "game/services/VersionControl.h"
#include "engine/ui/RichText.h"
#include "platform/online/OnlineBackend.h"
#include "unit/menu/MenuDevice.h"

namespace {

using namespace std::chrono_literals;
using account_test::Server;
using game::App42;
using game::App42Data;
using game::PlayerStats;
using game::SecurePlayerPrefs;
namespace keys = game::keys;

// Pinned so that the period keys, board names and table titles come out the same on whatever day
// the tests run.
constexpr std::chrono::year_month_day kMarch2024{std::chrono::year(2024), std::chrono::March, std::chrono::day(15)};

// Another player's game, straight through the client library.
class OtherPlayers {
 public:
  explicit OtherPlayers(const std::string& address) : client_({.address = address}) {}

  // A player with a display name and points on the year's and the month's boards.
  void add(const std::string& user, const std::string& name, int yearly, int monthly) {
    // Each call() waits for its reply before the next request goes out, so the account exists by
    // the time its document and scores are sent.
    call([&](auto done) { client_.createUser(user, "secret-" + user, user + "@test.example", done); });
    call([&](auto done) { client_.insertDocument("USERDETAILS", "UserName", game::displayNameDocument(name), done); });
    // A negative count leaves the player off that board; 0 would still be saved as a score.
    if (yearly >= 0) call([&](auto done) { client_.saveScore("W2024", user, yearly, done); });
    if (monthly >= 0) call([&](auto done) { client_.saveScore("WMARCH", user, monthly, done); });
  }
  // The reply carries each ranked player's documents next to the score, which is where the display
  // name is found.
  backend::Reply top(const std::string& board) {
    return call([&](auto done) { client_.topRankers(board, 10, "USERDETAILS", "UserName", done); });
  }
  // Tests read the result with value("value", -1), so a player without an entry comes out as -1
  // and matches none of the expected scores.
  backend::Reply ranking(const std::string& board, const std::string& user) {
    return call([&](auto done) { client_.userRanking(board, user, done); });
  }

 private:
  template <class Send>
  backend::Reply call(Send send) {
    return account_test::waitForReply(client_, send);
  }
  backend::BackendClient client_;
};

class AccountTest : public ::testing::Test {
 protected:
  AccountTest() : AccountTest(std::make_unique<Server>()) {}
  // The others member is built from the server member, not from s, which is already empty after
  // the move. The body runs once menu exists, so use() can reach its device.
  explicit AccountTest(std::unique_ptr<Server> s) : server(std::move(s)), others(server->address()) { use(server->address()); }

  // Must run before the menu opens, so that its first requests go to the test server under the
  // pinned date. on() hands back what the lambda returns; lambdas with nothing to report return 0.
  void use(const std::string& address) {
    menu.on([&] {
      menu.device.local<backend::ClientOptions>().address = address;
      menu.device.local<game::App42Clock>().utcDate = kMarch2024;
      return 0;
    });
  }

  // Steps the menu in real time until `done` holds or 10 s pass.
  template <class Pred>
  bool until(Pred done) {
    return account_test::stepUntil(menu, done);
  }
  // For work that leaves nothing on screen to wait for, such as a rename. It returns false on
  // timeout, so callers assert on it.
  bool settled() {
    return until([] { return platform::onlineBackend(engine::Device::current()).inFlight() == 0; });
  }
  std::string text(const std::string& path) { return menu.at(path).GetComponent<engine::Text>()->text(); }
  // Rows count from 0: row("YearlyTop10", 2, "Name") is the name in third place, at
  // Canvas/TopTen/YearlyTop10/Table/Content/2/Name. Row 10 lies below the ten and holds the
  // player's own place when that is further down.
  static std::string row(const char* table, int i, const char* cell) {
    return std::string("Canvas/TopTen/") + table + "/Table/Content/" + std::to_string(i) + "/" + cell;
  }

  // A named player back from a battle that earned points: the menu uploads them.
  void backFromBattle(const std::string& name, int yearly, int monthly) {
    // The name, the points and the save flag are set before the menu opens, because its start is
    // what triggers the upload.
    menu.on([&] {
      PlayerStats::setIME(name);
      SecurePlayerPrefs::Set(keys::periodKeys(kMarch2024).yearPoints(), yearly);
      SecurePlayerPrefs::Set(keys::periodKeys(kMarch2024).monthPoints(), monthly);
      App42Data::IsSaveScore() = true;
      return 0;
    });
    menu.open();
    // The two score ids are filled by separate replies, so both are awaited before a test looks at
    // the boards.
    ASSERT_TRUE(until([] { return !App42Data::MONTHLY_SCORE_ID().empty() && !App42Data::YEARLY_SCORE_ID().empty(); }));
  }
  // Returns without waiting for the tables. A caller waits until the spinner of the table it reads
  // has been switched off.
  void showTables() {
    menu.on([] {
      App42* account = App42::app42();
      account->menu->YearlyTop10->SetActive(true);
      account->menu->MonthlyTop10->SetActive(true);
      account->GetTop10();
      return 0;
    });
  }

  // Declaration order matters: others takes its address from server, and members are destroyed in
  // reverse, so the menu and the other players go before the server they talk to.
  std::unique_ptr<Server> server;
  OtherPlayers others;
  menu_test::MenuDevice menu;
};

// March 2024: the points live under W2024 and W2024WMARCH and go to the boards W2024 and
// WMARCH; the tables are titled 2024 and MARCH.
TEST_F(AccountTest, FirstUploadMakesTheAccountAndFillsBothPeriodBoards) {
  backFromBattle("CAPTAIN", 500, 300);
  EXPECT_EQ(menu.on([] { return App42::app42()->YEAR; }), "W2024");
  EXPECT_EQ(menu.on([] { return App42::app42()->MONTH; }), "WMARCH");
  EXPECT_EQ(text("Canvas/TopTen/YearlyTop10/Title"), "2024");
  EXPECT_EQ(text("Canvas/TopTen/MonthlyTop10/Title"), "MARCH");
  const std::string user = menu.on([] { return PlayerStats::USER_NAME(); });
  ASSERT_FALSE(user.empty());
  EXPECT_FALSE(menu.on([] { return PlayerStats::MY_NAME_ID(); }).empty());
  // The install drew its own password: no other account shares it.
  EXPECT_EQ(menu.on([] { return SecurePlayerPrefs::Get(keys::App42Password); }).size(), 32u);
  EXPECT_EQ(others.ranking("W2024", user).body.value("value", -1), 500);
  EXPECT_EQ(others.ranking("WMARCH", user).body.value("value", -1), 300);
  // The upload leaves the device's own count in place; it is not moved to the server.
  EXPECT_EQ(menu.on([] { return SecurePlayerPrefs::Get(keys::periodKeys(kMarch2024).monthPoints()); }), 300);
}

// The first upload leaves the Migrate mark empty. The next menu start sees that, makes a second
// account, takes the points along and sets the mark to "done"; a third start then keeps the
// account.
TEST_F(AccountTest, SecondMenuStartAfterAFirstNameMakesTheAccountOnceMore) {
  backFromBattle("CAPTAIN", 500, 300);
  const std::string first = menu.on([] { return PlayerStats::USER_NAME(); });
  EXPECT_EQ(menu.on([] { return SecurePlayerPrefs::Get(keys::Migrate); }), "");

  menu.open();
  ASSERT_TRUE(until([] { return !PlayerStats::MY_NAME_ID().empty() && !App42Data::MONTHLY_SCORE_ID().empty(); }));
  const std::string second = menu.on([] { return PlayerStats::USER_NAME(); });
  EXPECT_NE(second, first);
  EXPECT_EQ(menu.on([] { return SecurePlayerPrefs::Get(keys::Migrate); }), "done");
  EXPECT_EQ(others.ranking("W2024", second).body.value("value", -1), 500);

  // Nothing is expected to change this time, so there is no new value to wait for; the test lets
  // the requests finish and compares the name.
  menu.open();
  ASSERT_TRUE(settled());
  EXPECT_EQ(menu.on([] { return PlayerStats::USER_NAME(); }), second);
}

TEST_F(AccountTest, ThirdOnTheYearAndFiftySeventhOnTheMonth) {
  others.add("u-top1", "ANNE", 9000, 9000);
  others.add("u-top2", "BART", 8000, 8000);
  // The 54 sailors score 5000 down to 4947 and are on the month's board only. With the two leaders
  // that puts 56 players above the captain's 400, hence rank 57; on the year's board 4000 comes
  // third after 9000 and 8000.
  for (int i = 0; i < 54; ++i) others.add("u-m" + std::to_string(i), "SAILOR" + std::to_string(i), -1, 5000 - i);
  backFromBattle("CAPTAIN", 4000, 400);
  showTables();
  ASSERT_TRUE(until([&] { return !App42::app42()->SpinnerYearly->activeSelf() && !App42::app42()->SpinnerMonthly->activeSelf(); }));
  menu.frames(3);

  EXPECT_EQ(text(row("YearlyTop10", 0, "Name")), "ANNE");
  EXPECT_EQ(text(row("YearlyTop10", 0, "Score")), "9000");
  EXPECT_EQ(text(row("YearlyTop10", 2, "Name")), "<color=darkblue> CAPTAIN</color>");
  // The captain is already among the ten here, so the extra row stays empty.
  EXPECT_EQ(text(row("YearlyTop10", 10, "Name")), "");
  EXPECT_TRUE(menu.shown("Canvas/YearlyBonus") || menu.on([] { return App42Data::BONUS_YEARLY() != game::BonusKind::None; }));
  // Third place on the year earns a bonus, while rank 57 on the month earns none.
  EXPECT_NE(menu.on([] { return App42Data::BONUS_YEARLY(); }), game::BonusKind::None);

  EXPECT_EQ(menu.on([] { return App42Data::BONUS_MONTHLY(); }), game::BonusKind::None);
  EXPECT_EQ(text(row("MonthlyTop10", 10, "Rank")), "57");
  EXPECT_EQ(text(row("MonthlyTop10", 10, "Score")), "400");
  EXPECT_EQ(text(row("MonthlyTop10", 10, "Name")), "<color=darkblue> CAPTAIN</color>");
  // The last points are those of the tenth place. Two leaders and SAILOR0 to SAILOR7 fill the ten
  // places, so it is 5000 - 7 = 4993.
  EXPECT_EQ(menu.on([] { return App42Data::MonthlyLastPoints(); }), 5000 - 7);
}

// The tenth place is 9000: a player 2000 or more below it gets the table read last.
TEST_F(AccountTest, TopTenIsReadAgainOnlyWithinReachOfTheTenthPlace) {
  // Scores run from 18000 down to 9000 in steps of 1000, which puts SERVER9 in tenth place with
  // 9000.
  for (int i = 0; i < 10; ++i) others.add("u-" + std::to_string(i), "SERVER" + std::to_string(i), 18000 - i * 1000, -1);
  menu.open();
  ASSERT_TRUE(settled());
  struct Case {
    int points;
    const char* firstRow;
  };
  // The two cases sit on either side of the limit: 6999 + 2000 = 8999 falls short of the tenth
  // place and shows the remembered table, while 7000 + 2000 = 9000 just reaches it and reads the
  // board.
  for (Case c : {Case{6999, "CACHED"}, Case{7000, "SERVER0"}}) {
    SCOPED_TRACE(c.points);
    // Each case starts from the same remembered table. No player on the server is called CACHED,
    // so the name in the first row tells which source was used.
    menu.on([&] {
      App42Data::YearlyLastPoints() = 9000;
      App42Data::YearPlayers() = {"CACHED"};
      App42Data::YearScore() = {"12345"};
      SecurePlayerPrefs::Set(keys::periodKeys(kMarch2024).yearPoints(), c.points);
      return 0;
    });
    showTables();
    ASSERT_TRUE(until([&] { return !App42::app42()->SpinnerYearly->activeSelf(); }));
    EXPECT_EQ(text(row("YearlyTop10", 0, "Name")), c.firstRow);
  }
  EXPECT_EQ(menu.on([] { return App42Data::YearlyLastPoints(); }), 9000);
  EXPECT_EQ(text(row("YearlyTop10", 9, "Score")), "9000");
}

// A new name reaches the account's document; quotes and markup stay the player's text.
TEST_F(AccountTest, NameChangeRenamesTheDocumentOthersSee) {
  backFromBattle("CAPTAIN", 500, 300);
  menu.on([] {
    // The name is given in lower case and expected in capitals, the markup letters included.
    App42::app42()->GetComponent<PlayerStats>()->ClikName("cap \"<b>x</b>\"");
    return 0;
  });
  ASSERT_TRUE(settled());
  const backend::Reply top = others.top("W2024");
  ASSERT_TRUE(top.ok) << top.error;
  ASSERT_EQ(top.body["scores"].size(), 1u);
  // The stored text has a comma before its closing brace, which a strict JSON parser rejects. The
  // last comma is cut out first; it comes after the name, so a comma inside a name would survive.
  const auto doc = nlohmann::json::parse(top.body["scores"][0]["documents"].back()["json"].get<std::string>().replace(
      top.body["scores"][0]["documents"].back()["json"].get<std::string>().rfind(','), 1, ""));
  EXPECT_EQ(doc["displayName"], "CAP \"<B>X</B>\"");

  menu.on([] {
    App42::app42()->menu->YearlyTop10->SetActive(true);
    App42::app42()->GetTop10();
    return 0;
  });
  ASSERT_TRUE(until([&] { return !App42::app42()->SpinnerYearly->activeSelf(); }));
  // The name's own markup is escaped and so shows as typed, while the colour tag around it marks
  // the player's own row.
  EXPECT_EQ(text(row("YearlyTop10", 0, "Name")),
            "<color=darkblue> " + menu.on([] { return engine::RichText::Escape("CAP \"<B>X</B>\""); }) + "</color>");
}

// Two games on one backend: after each uploads, each one's table holds both players.
TEST_F(AccountTest, TwoGamesSeeEachOtherInTheirTables) {
  backFromBattle("ANNE", 800, 200);
  menu_test::MenuDevice second;
  // The fixture's helpers act on its own menu, so the second device is set up by hand with the
  // same address, date and save flag.
  second.on([&] {
    second.device.local<backend::ClientOptions>().address = server->address();
    second.device.local<game::App42Clock>().utcDate = kMarch2024;
    PlayerStats::setIME("BART");
    SecurePlayerPrefs::Set(keys::periodKeys(kMarch2024).yearPoints(), 600);
    SecurePlayerPrefs::Set(keys::periodKeys(kMarch2024).monthPoints(), 900);
    App42Data::IsSaveScore() = true;
    return 0;
  });
  second.open();
  // until() would step the first menu, so this loop steps the second one, with the same limit of
  // 10 s.
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (second.on([] { return App42Data::MONTHLY_SCORE_ID().empty(); }) && std::chrono::steady_clock::now() < end) {
    second.frames(1);
    std::this_thread::sleep_for(1ms);
  }
  // The loop also ends when time runs out, so the id is checked once more.
  ASSERT_TRUE(second.on([] { return !App42Data::MONTHLY_SCORE_ID().empty(); }));

  showTables();
  ASSERT_TRUE(until([&] { return !App42::app42()->SpinnerYearly->activeSelf() && !App42::app42()->SpinnerMonthly->activeSelf(); }));
  // The tables are read on the first device: its own ANNE is coloured and BART is plain. The order
  // differs by board, with 800 over 600 for the year and 900 over 200 for the month.
  EXPECT_EQ(text(row("YearlyTop10", 0, "Name")), "<color=darkblue> ANNE</color>");
  EXPECT_EQ(text(row("YearlyTop10", 1, "Name")), "BART");
  EXPECT_EQ(text(row("YearlyTop10", 1, "Score")), "600");
  EXPECT_EQ(text(row("MonthlyTop10", 0, "Name")), "BART");
  EXPECT_EQ(text(row("MonthlyTop10", 0, "Score")), "900");
  EXPECT_EQ(text(row("MonthlyTop10", 1, "Score")), "200");
}

// A game left running past the lifetime of its sign-in: the backend refuses the old session,
// the account signs in again by itself, and the upload and the rename still arrive.
class ShortSessionTest : public AccountTest {
 protected:
  // The two versions are the ones that leave the menu unlocked. The last argument is the session's
  // lifetime in seconds, which the tests' waits of 2200 ms outlast.
  ShortSessionTest() : AccountTest(std::make_unique<Server>("2.0", "2.1", 2)) {}
};

TEST_F(ShortSessionTest, AnExpiredSessionSignsInAgainAndTheCallGoesThrough) {
  backFromBattle("CAPTAIN", 500, 300);
  const std::string user = menu.on([] { return PlayerStats::USER_NAME(); });
  const std::string first = menu.on([] { return App42Data::SESIONID(); });
  ASSERT_FALSE(first.empty());

  std::this_thread::sleep_for(2200ms);
  menu.on([] {
    // Both counts differ from the first upload's 500 and 300, so finding them on the boards proves
    // that the second upload arrived.
    SecurePlayerPrefs::Set(keys::periodKeys(kMarch2024).yearPoints(), 900);
    SecurePlayerPrefs::Set(keys::periodKeys(kMarch2024).monthPoints(), 700);
    App42::app42()->SaveUserScore();
    return 0;
  });
  ASSERT_TRUE(settled());
  EXPECT_EQ(others.ranking("W2024", user).body.value("value", -1), 900);
  EXPECT_EQ(others.ranking("WMARCH", user).body.value("value", -1), 700);
  const std::string second = menu.on([] { return App42Data::SESIONID(); });
  EXPECT_FALSE(second.empty());
  // A changed session id shows that the account signed in again instead of going on with the
  // expired session.
  EXPECT_NE(second, first);

  // The second session is left to expire as well, so that the rename also meets a refused session
  // and not just the score upload.
  std::this_thread::sleep_for(2200ms);
  menu.on([] {
    App42::app42()->GetComponent<PlayerStats>()->ClikName("NEMO");
    return 0;
  });
  ASSERT_TRUE(settled());
  const backend::Reply top = others.top("W2024");
  ASSERT_TRUE(top.ok) << top.error;
  ASSERT_EQ(top.body["scores"].size(), 1u);
  // Compared as raw text, including the comma before the brace: this is the exact form in which
  // the game writes the document.
  EXPECT_EQ(top.body["scores"][0]["documents"].back()["json"], "{\"displayName\":\"NEMO\",}");
  EXPECT_NE(menu.on([] { return App42Data::SESIONID(); }), second);
}

// An install from before every install drew its own password has none stored: its next
// upload moves it to a new account of its own, with its points.
TEST_F(AccountTest, InstallWithoutItsOwnPasswordMovesToANewAccount) {
  backFromBattle("CAPTAIN", 500, 300);
  const std::string old = menu.on([] { return PlayerStats::USER_NAME(); });
  menu.on([] {
    SecurePlayerPrefs::Set(keys::App42Password, std::string_view(""));
    // Marked as done so that the move tested by
    // SecondMenuStartAfterAFirstNameMakesTheAccountOnceMore cannot happen here; the empty password
    // is then what leads to the new account.
    SecurePlayerPrefs::Set(keys::Migrate, std::string_view("done"));
    App42Data::SESIONID().clear();
    App42Data::IsSaveScore() = true;
    return 0;
  });
  menu.open();
  // The old account had a score id too, so the changed user name is the part that shows the move
  // has taken place.
  ASSERT_TRUE(until([&] { return PlayerStats::USER_NAME() != old && !App42Data::MONTHLY_SCORE_ID().empty(); }));
  ASSERT_TRUE(settled());
  const std::string fresh = menu.on([] { return PlayerStats::USER_NAME(); });
  EXPECT_EQ(menu.on([] { return SecurePlayerPrefs::Get(keys::App42Password); }).size(), 32u);
  EXPECT_EQ(others.ranking("W2024", fresh).body.value("value", -1), 500);
  EXPECT_EQ(others.ranking("WMARCH", fresh).body.value("value", -1), 300);
}

// Each side takes the higher count: the device's points rise to the server's, or the
// server's entry is corrected to the device's.
TEST_F(AccountTest, RankCheckCorrectsTheSideWithFewerPoints) {
  backFromBattle("CAPTAIN", 100, 900);
  const std::string user = menu.on([] { return PlayerStats::USER_NAME(); });
  const keys::PeriodKeys period = keys::periodKeys(kMarch2024);
  const keys::IntKey monthKey = period.monthPoints();
  struct Case {
    int server, device, expected;
  };
  // In the first case the server is ahead and the device rises from 900 to 1200; in the second the
  // device is ahead and the server's 900 becomes 1200.
  for (Case c : {Case{1200, 900, 1200}, Case{900, 1200, 1200}}) {
    SCOPED_TRACE(c.server);
    menu.on([&] {
      // The server's entry as another device left it.
      SecurePlayerPrefs::Set(monthKey, c.server);
      App42::app42()->SaveUserScore();
      return 0;
    });
    ASSERT_TRUE(settled());
    // In the second case the board held 1200 from the first, so this also confirms that a lower
    // score replaces a higher one. Without that the correction below would have nothing to
    // correct.
    ASSERT_EQ(others.ranking("WMARCH", user).body.value("value", -1), c.server);
    menu.on([&] {
      SecurePlayerPrefs::Set(monthKey, c.device);
      // Clears what the previous case remembered of the month's table, so that this case reads the
      // board for itself.
      App42Data::TempMonthlyPoints() = -1;
      App42Data::MonthlyLastPoints() = -1;
      App42Data::BONUS_MONTHLY() = App42Data::BONUS_YEARLY() = game::BonusKind::None;  // a new menu visit
      return 0;
    });
    showTables();
    ASSERT_TRUE(until([&] { return !App42::app42()->SpinnerMonthly->activeSelf(); }));
    // The correction is a request of its own and may still be under way when the spinner stops, so
    // the server is asked only after it has finished.
    ASSERT_TRUE(settled());
    EXPECT_EQ(menu.on([&] { return SecurePlayerPrefs::Get(monthKey); }), c.expected);
    EXPECT_EQ(others.ranking("WMARCH", user).body.value("value", -1), c.expected);
  }
}

// The version file and the version document both decide: a file other than exactly
// "2.0" or a document other than "2.1" locks the menu behind the update prompt.
TEST(VersionCheck, UpdatePromptFollowsBothVersions) {
  struct Case {
    const char* file;
    const char* document;
    bool prompt;
  };
  // The third case differs from the first by a line break at the end of the file and still locks
  // the menu: the file's text is compared whole, without trimming.
  for (Case c : {Case{"2.0", "2.1", false}, Case{"2.1", "2.1", true}, Case{"2.0\n", "2.1", true},
                 Case{"2.0", "2.2", true}}) {
    SCOPED_TRACE(testing::Message() << c.file << " / " << c.document);
    Server server(c.file, c.document);
    menu_test::MenuDevice menu;
    menu.on([&] {
      menu.device.local<backend::ClientOptions>().address = server.address();
      return 0;
    });
    menu.open();
    // There is no AccountTest fixture here, so the wait for outstanding requests is written out,
    // again with a limit of 10 s.
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (menu.on([] { return platform::onlineBackend(engine::Device::current()).inFlight(); }) > 0 &&
           std::chrono::steady_clock::now() < end) {
      menu.frames(1);
      std::this_thread::sleep_for(1ms);
    }
    // Gives the prompt time to come up after the replies, so that its absence in the first case
    // means something.
    menu.frames(40);
    EXPECT_EQ(menu.shown("Canvas/UpdateAnimator"), c.prompt);
    EXPECT_EQ(menu.on([] { return App42::app42()->menu->isInAnimation; }), c.prompt);
    // Holds in the locked cases too: a version that does not match is still an answer from the
    // backend.
    EXPECT_TRUE(menu.on([] { return game::VersionControl::IS_INTERNET_OK(); }));
    EXPECT_EQ(menu.on([] { return App42::app42()->menu->Spiner->activeSelf(); }), false);
  }
}

// With no backend to reach, the menu stays usable: no prompt, a short notice, the tables
// keep their spinners and the points stay on the device.
TEST(VersionCheck, UnreachableBackendNeverBlocksTheMenu) {
  menu_test::MenuDevice menu;
  menu.on([&] {
    menu.device.local<backend::ClientOptions>().address = "127.0.0.1:1";
    PlayerStats::setIME("CAPTAIN");
    // This test sets no App42Clock date, so the points are stored under today's UTC year, the key
    // the menu itself will look up.
    SecurePlayerPrefs::Set(keys::periodKeys(std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(
                                                std::chrono::system_clock::now())))
                               .yearPoints(),
                           700);
    App42Data::IsSaveScore() = true;
    return 0;
  });
  menu.open();
  menu.on([] {
    App42* account = App42::app42();
    account->menu->YearlyTop10->SetActive(true);
    account->GetTop10();
    return 0;
  });
  // Requests that fail also leave the in-flight count, so the loop ends once the last of them has
  // given up.
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (menu.on([] { return platform::onlineBackend(engine::Device::current()).inFlight(); }) > 0 &&
         std::chrono::steady_clock::now() < end) {
    menu.frames(1);
    std::this_thread::sleep_for(1ms);
  }
  menu.frames(2);
  EXPECT_FALSE(menu.shown("Canvas/UpdateAnimator"));
  EXPECT_FALSE(menu.on([] { return App42::app42()->menu->isInAnimation; }));
  EXPECT_FALSE(menu.on([] { return game::VersionControl::IS_INTERNET_OK(); }));
  EXPECT_EQ(menu.at("Canvas/InfoTxt").GetComponent<engine::Text>()->text(), App42::kNoConnection);
  // No table arrived, so nothing switched the spinner off.
  EXPECT_TRUE(menu.shown("Canvas/TopTen/YearlyTop10/SpinnerYearly"));
  // Without a reply no name document was made, so its id stays empty and the 700 points are still
  // read from the device.
  EXPECT_TRUE(menu.on([] { return PlayerStats::MY_NAME_ID().empty(); }));
  EXPECT_EQ(menu.on([] { return App42::app42()->GodisnjiPoeni(); }), 700);
}

}  // namespace
