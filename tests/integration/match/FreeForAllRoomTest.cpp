// A free-for-all room with the real relay and three headless games, one of which joins late.
// Maps are short (16 s, then a 6 s pause) so that one map change happens inside the test.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <thread>

#include "integration/match/GameProcess.h"
#include "integration/net/RelayProcess.h"

using salvo::test::GameProcess;
using nlohmann::json;

namespace {

constexpr double kSnapshotAt = 26.0;  // server time of the reports compared

struct ShipAt {
  std::string templateName, name;
  bool active;
  double x, y, z;
};

std::map<int, ShipAt> shipsOf(const json& report) {
  std::map<int, ShipAt> ships;
  for (const json& s : report["ships"])
    ships[s["view"].get<int>()] = {s["template"], s["name"], s["active"], s["position"][0], s["position"][1],
                                   s["position"][2]};
  return ships;
}

std::vector<json> callsNamed(const std::vector<json>& trace, const std::string& name) {
  std::vector<json> out;
  for (const json& c : trace)
    if (c["name"] == name) out.push_back(c);
  return out;
}

TEST(FreeForAllRoom, ThreeGamesShareOneBattleThroughMapChangeAndMasterHandOver) {
  net::testing::RelayProcess relay;
  ASSERT_GT(relay.port(), 0);
  auto dir = std::filesystem::temp_directory_path() / ("salvo-ffa-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string address = "127.0.0.1:" + std::to_string(relay.port());
  auto common = [&](const char* seconds, const char* seed) {
    return std::vector<std::string>{"--relay", address, "--seconds", seconds, "--seed", seed, "--autopilot",
                                    "--map-seconds", "16", "--pause-seconds", "6", "--report-at",
                                    std::to_string(kSnapshotAt)};
  };

  GameProcess alpha("ALPHA", common("34", "11"), dir);  // creates the room: the master
  std::this_thread::sleep_for(std::chrono::seconds(2));
  GameProcess bravo("BRAVO", common("44", "22"), dir);
  std::this_thread::sleep_for(std::chrono::seconds(8));
  GameProcess charlie("CHARLIE", common("34", "33"), dir);  // the late joiner
  ASSERT_TRUE(alpha.started() && bravo.started() && charlie.started());

  EXPECT_EQ(alpha.wait(90), 0) << alpha.output();
  EXPECT_EQ(charlie.wait(90), 0) << charlie.output();
  EXPECT_EQ(bravo.wait(90), 0) << bravo.output();

  json a = alpha.readReport(), b = bravo.readReport(), c = charlie.readReport();
  ASSERT_TRUE(a.contains("ships") && b.contains("ships") && c.contains("ships"));
  const int alphaActor = a["local_actor"];
  EXPECT_EQ(a["master_actor"], alphaActor) << "the room's creator is its master";

  // Every device knows the same ships, with the same names and templates.
  auto sa = shipsOf(a), sb = shipsOf(b), sc = shipsOf(c);
  std::set<int> va, vb, vc;
  for (auto& [v, s] : sa) va.insert(v);
  for (auto& [v, s] : sb) vb.insert(v);
  for (auto& [v, s] : sc) vc.insert(v);
  EXPECT_EQ(va, vb);
  EXPECT_EQ(va, vc);
  int ai = 0;
  for (auto& [v, s] : sa) {
    if (s.templateName.rfind("AI_", 0) == 0) ++ai;
    for (auto* other : {&sb, &sc}) {
      auto it = other->find(v);
      if (it == other->end()) continue;
      EXPECT_EQ(it->second.templateName, s.templateName) << v;
      EXPECT_EQ(it->second.name, s.name) << v;
      // At equal server time the copies sail within a few metres of each other.
      if (s.active && it->second.active && s.y > -1 && it->second.y > -1) {
        double d = std::hypot(it->second.x - s.x, it->second.z - s.z);
        EXPECT_LT(d, 5.0) << "ship " << v << " " << s.name;
      }
    }
  }
  EXPECT_GE(ai, 4) << "the master fills the room";
  EXPECT_LE(ai + 3, 10);

  // The late joiner's handshake: one map and time from the master, one record of every
  // ship, one AI gun each from the master.
  auto ct = charlie.readTrace();
  auto maps = callsNamed(ct, "updateMapAndTime");
  ASSERT_EQ(maps.size(), 1u);
  EXPECT_EQ(maps[0]["sender"], alphaActor);
  std::map<int, int> statsPerView, gunsPerView;
  for (const json& call : callsNamed(ct, "sincMyStats")) ++statsPerView[call["view"].get<int>()];
  for (const json& call : callsNamed(ct, "sincAiGun")) {
    ++gunsPerView[call["view"].get<int>()];
    EXPECT_EQ(call["sender"], alphaActor);
  }
  int myView = 0;
  for (auto& [v, s] : sc)
    if (s.name == "CHARLIE") myView = v;
  for (auto& [v, s] : sa) {
    if (v == myView) continue;
    if (s.templateName.rfind("AI_", 0) == 0 && statsPerView.count(v)) {
      EXPECT_EQ(gunsPerView[v], 1) << v;
    }
  }
  for (auto& [v, n] : statsPerView) EXPECT_EQ(n, 1) << "one record per ship, view " << v;

  // The short map ended, the pause ran and the next map started with statistics reset.
  auto bt = bravo.readTrace();
  auto ends = callsNamed(bt, "mapEnd");
  auto next = callsNamed(bt, "GetShipsReadyForNextMap");
  ASSERT_FALSE(ends.empty());
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(ends[0]["sender"], alphaActor);
  double pause = next[0]["t"].get<double>() - ends[0]["t"].get<double>();
  EXPECT_NEAR(pause, 6.0, 1.5);
  bool reset = false;
  for (const json& call : callsNamed(bt, "resetStats")) reset |= call["t"].get<double>() >= next[0]["t"].get<double>();
  EXPECT_TRUE(reset);

  // The master left at 34 s; the next master (bravo, the earliest left) took the AI ships
  // over: the late joiner, which stays on, sees bravo steer them.
  double alphaLeft = a["server_time"].get<double>() + (34.0 - kSnapshotAt) - 1.0;
  EXPECT_EQ(c["master_actor"], alphaActor) << "still alpha at the snapshot";
  int afterHandOver = 0;
  for (const json& call : callsNamed(ct, "startShipRotation")) {
    int v = call["view"];
    auto it = sa.find(v);
    if (it == sa.end() || it->second.templateName.rfind("AI_", 0) != 0) continue;
    if (call["t"].get<double>() > alphaLeft + 2.0) {
      EXPECT_EQ(call["sender"], b["local_actor"]);
      ++afterHandOver;
    }
  }
  EXPECT_GT(afterHandOver, 0) << "AI ships steer again under the new master";
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
