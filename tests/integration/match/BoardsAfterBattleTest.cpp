// Two headless games on one relay and one salvo-backend: they play a short free-for-all,
// leave it for the menu (which uploads what they won) and open the top-ten tables, where
// each sees both captains with their points.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>
#include <tuple>

#include "integration/backend/BackendHarness.h"
#include "integration/match/GameProcess.h"
#include "integration/net/RelayProcess.h"
#include "integration/prefs/Process.h"

using nlohmann::json;
using salvo::test::GameProcess;

namespace {

constexpr const char* kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                   "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// The keys the game keeps today's points under: the year's ("W2026") and the month's
// ("W2026WDECEMBER").
std::pair<std::string, std::string> periodKeys() {
  const std::chrono::year_month_day today(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  const std::string year = "W" + std::to_string(static_cast<int>(today.year()));
  return {year, year + "W" + kMonths[static_cast<unsigned>(today.month()) - 1]};
}

// What `salvo prefs` does in the data directory and with the device id GameProcess gives `name`.
prefs_test::ProcessResult prefs(const std::filesystem::path& dir, const std::string& name,
                                std::vector<std::string> args) {
  std::vector<std::string> argv = {std::string(std::getenv("SALVO_BIN_DIR")) + "/salvo", "prefs"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::map<std::string, std::string> env = {{"SALVO_DATA_DIR", (dir / (name + "-data")).string()},
                                            {"SALVO_DEVICE_ID", "device-" + name},
                                            {"XDG_CONFIG_HOME", dir.string()}};
  if (const char* path = std::getenv("PATH")) env["PATH"] = path;
  return prefs_test::runProcess(argv, env);
}

int securePoints(const std::filesystem::path& dir, const std::string& name, const std::string& key) {
  prefs_test::ProcessResult got = prefs(dir, name, {"get", "--secure", "--int", key});
  return got.exitCode == 0 ? std::stoi(got.out) : 0;
}

// Rows "0" to "9" of one table in a UI dump, as "NAME=SCORE".
std::vector<std::string> tableRows(const json& dump, const std::string& table) {
  std::map<int, std::pair<std::string, std::string>> rows;
  const std::string prefix = "MainMenu/Canvas/TopTen/" + table + "/Table/Content/";
  for (const json& o : dump["objects"]) {
    const std::string path = o["path"];
    if (path.rfind(prefix, 0) != 0 || !o.contains("text") || !o["text"].is_string()) continue;
    const std::string rest = path.substr(prefix.size());
    const auto slash = rest.find('/');
    if (slash == std::string::npos) continue;
    const int row = std::stoi(rest.substr(0, slash));
    const std::string cell = rest.substr(slash + 1);
    // The own row is "<color=darkblue> NAME</color>"; the dump shows it without the markup.
    std::string text = o["text"];
    if (text.rfind("<color=darkblue>", 0) == 0 && text.size() > 24) text = text.substr(16, text.size() - 24);
    text.erase(0, text.find_first_not_of(' '));
    if (row < 10 && cell == "Name") rows[row].first = text;
    if (row < 10 && cell == "Score") rows[row].second = text;
  }
  std::vector<std::string> out;
  for (const auto& [row, cells] : rows)
    if (!cells.first.empty()) out.push_back(cells.first + "=" + cells.second);
  return out;
}

TEST(BoardsAfterBattle, TwoGamesSeeBothCaptainsAndTheirPointsInTheTopTenTables) {
  net::testing::RelayProcess relay;
  ASSERT_GT(relay.port(), 0);
  backend::testing::TempDir backendDir;
  backend::testing::BackendProcess backend(backendDir.path(),
                                           backend::testing::testSettings("sqlite:" + (backendDir.path() / "b.db").string()));
  ASSERT_GT(backend.port(), 0);

  const auto dir = std::filesystem::temp_directory_path() / ("salvo-boards-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "salvo");
  std::ofstream(dir / "salvo" / "salvo.json")
      << json{{"network", {{"backend", backend.address()}, {"embedded_relay_port", 0}}}}.dump();

  // Two captains past the tutorial with every gun upgrade bought, so that a short battle
  // brings hits. They fight until 45 s, leave the battle for the menu (which uploads the
  // points won), then BATTLE, FREE FOR ALL: the top-ten screen.
  const std::vector<std::string> players = {"ANNE", "BART"};
  for (const std::string& name : players) {
    ASSERT_EQ(prefs(dir, name, {"set", "--int", "Tutorial", "1"}).exitCode, 0);
    for (const auto& [kind, key, value] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"--float", "LongRangeRange", "300"}, {"--float", "LongRangeDamage", "35"}, {"--float", "LongRangeRof", "-5"},
             {"--float", "ShortRangeRange", "155"}, {"--float", "ShortRangeDamage", "25"}, {"--float", "ShortRangeRof", "-2"},
             {"--int", "NumbLongRangeGuns", "10"}, {"--int", "NumbLeftShortRangeGuns", "10"},
             {"--int", "NumbRightShortRangeGuns", "10"}})
      ASSERT_EQ(prefs(dir, name, {"set", "--secure", kind, key, value}).exitCode, 0) << key;
    std::ofstream(dir / (name + ".jsonl"))
        << R"({"after": 45, "key": "back"})" "\n"
        << R"({"after": 0.5, "click": "Canvas/LeaveTheGame/Yes"})" "\n"
        << R"({"after": 4, "click": "MainMenu/Canvas/MenuAnimator/ClickBattle"})" "\n"
        << R"({"after": 2, "click": "MainMenu/Canvas/ChoseBattleAnimator/ClickDeathMatch"})" "\n"
        << json{{"after", 3}, {"dump", (dir / (name + "-tables.json")).string()}}.dump() << "\n"
        << R"({"quit": true})" "\n";
  }
  auto args = [&](const std::string& name, const char* seed) {
    return std::vector<std::string>{"--relay", "127.0.0.1:" + std::to_string(relay.port()), "--autopilot",
                                    "--seed", seed, "--seconds", "75",
                                    "--ui-script", (dir / (name + ".jsonl")).string()};
  };
  // Seeds with which both ships meet the enemy within the battle's 45 s.
  GameProcess anne("ANNE", args("ANNE", "3"), dir);  // makes the room
  std::this_thread::sleep_for(std::chrono::seconds(1));
  GameProcess bart("BART", args("BART", "1"), dir);
  ASSERT_TRUE(anne.started() && bart.started());
  EXPECT_EQ(anne.wait(90), 0) << anne.output();
  EXPECT_EQ(bart.wait(90), 0) << bart.output();

  const auto [yearKey, monthKey] = periodKeys();
  std::map<std::string, std::pair<int, int>> points;
  for (const std::string& name : players) {
    points[name] = {securePoints(dir, name, yearKey), securePoints(dir, name, monthKey)};
    // Only a captain who won something in battle is uploaded.
    EXPECT_GT(points[name].first, 0) << name << " won no points in the battle";
    EXPECT_EQ(points[name].first, points[name].second) << "a battle's points count for the year and the month";
  }
  for (const std::string& viewer : players) {
    SCOPED_TRACE(viewer + "'s tables");
    std::ifstream file(dir / (viewer + "-tables.json"));
    ASSERT_TRUE(file) << "no UI dump: " << viewer << " did not reach the top-ten screen";
    const json dump = json::parse(file);
    EXPECT_EQ(dump["scene"], "MainMenu");
    for (const auto& [table, yearly] : {std::pair{"YearlyTop10", true}, std::pair{"MonthlyTop10", false}}) {
      std::vector<std::string> rows = tableRows(dump, table);
      for (const std::string& name : players) {
        const int p = yearly ? points[name].first : points[name].second;
        EXPECT_NE(std::find(rows.begin(), rows.end(), name + "=" + std::to_string(p)), rows.end())
            << table << " lacks " << name << "=" << p << "; it holds " << testing::PrintToString(rows);
      }
    }
  }
  if (!HasFailure()) std::filesystem::remove_all(dir);  // kept for a look when it failed
}

}  // namespace
