// Three headless bots on the real relay play on through map after map: every one of them
// is placed again, keeps changing course in the second and the third map, still steers near
// the third map's end, and fires in both. At a map change the players take a map's first
// spawn places, which lie a few hundred metres apart; the bots carry a deck battery raised
// to its longest range, as a player can buy it, so that it reaches across that gap within a
// short map. Maps are short (12 s, 6 s pauses) to keep the test brief;
// SALVO_BOT_MAP_SECONDS and SALVO_BOT_PAUSE_SECONDS set other lengths (scripts/bots: 20 s
// maps, 10 s pauses).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <thread>

#include "integration/match/GameProcess.h"
#include "integration/net/RelayProcess.h"

using salvo::test::GameProcess;
using nlohmann::json;

namespace {

int setting(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

struct Window {
  double from, to;
  bool holds(double t) const { return t >= from && t < to; }
};

TEST(BotsThroughMaps, ThreeBotsArePlacedSteerAndFireThroughTheThirdMap) {
  const int map = setting("SALVO_BOT_MAP_SECONDS", 12);
  const int pause = setting("SALVO_BOT_PAUSE_SECONDS", 6);
  // Three maps and two pauses, with time to join first and to leave after.
  const int seconds = 3 * map + 2 * pause + 6;

  net::testing::RelayProcess relay;
  ASSERT_GT(relay.port(), 0);
  auto dir = std::filesystem::temp_directory_path() / ("salvo-bots-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto bot = [&](const char* name, int secs, const char* seed) {
    // The longest deck range there is to buy, stored the way the shop stores it.
    EXPECT_EQ(GameProcess(name, {"prefs", "set", "--secure", "LongRangeRange", "300"}, dir).wait(30), 0);
    return std::make_unique<GameProcess>(
        name,
        std::vector<std::string>{"--relay", relay.address(), "--seconds", std::to_string(secs), "--seed", seed,
                                 "--autopilot", "--map-seconds", std::to_string(map), "--pause-seconds",
                                 std::to_string(pause)},
        dir);
  };
  std::vector<std::unique_ptr<GameProcess>> bots;
  bots.push_back(bot("BOT1", seconds, "11"));  // makes the room
  std::this_thread::sleep_for(std::chrono::seconds(1));
  bots.push_back(bot("BOT2", seconds - 1, "22"));
  bots.push_back(bot("BOT3", seconds - 1, "33"));
  for (auto& b : bots) EXPECT_EQ(b->wait(seconds + 60), 0) << b->output();

  // Each bot's own ship, by the view its report gives.
  std::map<std::string, int> viewOf;
  for (auto& b : bots) {
    json report = b->readReport();
    for (const json& s : report["ships"])
      if (report["local_actor"].get<int>() * 1000 < s["view"].get<int>() &&
          s["view"].get<int>() < (report["local_actor"].get<int>() + 1) * 1000 && s["template"].get<std::string>().rfind("AI_", 0) != 0)
        viewOf[s["name"]] = s["view"];
  }
  ASSERT_EQ(viewOf.size(), 3u);

  // Per bot: in how many of the two later maps some other bot saw it fire.
  std::map<std::string, int> firedInBoth;
  for (auto& observer : bots) {
    auto trace = observer->readTrace();
    // The maps as this bot saw them, from the master's calls.
    std::vector<double> ends, starts;
    for (const json& c : trace) {
      if (c["name"] == "mapEnd") ends.push_back(c["t"]);
      if (c["name"] == "GetShipsReadyForNextMap") starts.push_back(c["t"]);
    }
    ASSERT_GE(ends.size(), 2u) << "two map ends seen";
    ASSERT_GE(starts.size(), 2u) << "the third map began";
    const Window maps[] = {{starts[0], ends[1]}, {starts[1], ends.size() > 2 ? ends[2] : 1e9}};
    for (auto& [name, view] : viewOf) {
      if (observer->report().filename().string().rfind(name, 0) == 0) continue;  // its own calls do not come back
      int shotsInBoth = 0;
      for (int m = 0; m < 2; ++m) {
        int turns = 0, shots = 0, placed = 0;
        double lastTurn = 0;
        for (const json& c : trace) {
          if (c["view"] != view || !maps[m].holds(c["t"])) continue;
          if (c["name"] == "startShipRotation") {
            ++turns;
            lastTurn = c["t"];
          }
          if (c["name"] == "ShootLR" || c["name"] == "ShootSR") ++shots;
          if (c["name"] == "spawnMyShip") ++placed;
        }
        const std::string where = name + " on map " + std::to_string(m + 2) + ", as seen by " + observer->report().stem().string();
        std::printf("%s: %d course changes, %d shots\n", where.c_str(), turns, shots);
        EXPECT_GE(placed, 1) << where;
        EXPECT_GE(turns, 2) << where;
        shotsInBoth += shots > 0;
        if (m == 1 && ends.size() > 2) {
          EXPECT_GT(lastTurn, maps[m].to - 6.0) << where << ": still steering near the end";
        }
      }
      firedInBoth[name] = std::max(firedInBoth[name], shotsInBoth);
    }
  }
  for (auto& [name, maps] : firedInBoth) EXPECT_EQ(maps, 2) << name << " fires in the second and the third map";
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
