// Team battle rooms with the real relay and headless games. A room of three ships: two
// players in the strongest ship and one AI entry, so the split is known (the two players on
// opposite sides, the AI with the room's creator); the list grows every 4 seconds, so the
// teams form about 12 seconds in and the ships sail 3 seconds later. A third player enters
// after that and only watches.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "integration/match/GameProcess.h"
#include "integration/net/RelayProcess.h"

using salvo::test::GameProcess;
using nlohmann::json;

namespace {

class TeamBattleRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(relay.port(), 0);
    dir = std::filesystem::temp_directory_path() /
          ("salvo-team-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "salvo");
    std::ofstream(dir / "salvo" / "salvo.json") << R"({"team_battle": {"players": 3, "fill_step_seconds": 4}})";
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir);
  }

  std::vector<std::string> args(const char* seconds, const char* seed, const char* ship) const {
    return {"--relay", "127.0.0.1:" + std::to_string(relay.port()), "--mode", "team", "--seconds", seconds,
            "--seed", seed, "--ship", ship, "--autopilot"};
  }

  // Every device holds the same two teams: the creator and an AI entry red, the second
  // player blue.
  static void expectTheSameTeams(const json& a, const json& other, int alpha, int bravo) {
    ASSERT_TRUE(a.contains("teams"));
    EXPECT_EQ(a["teams"]["red"].size(), 2u);
    EXPECT_EQ(a["teams"]["red"][0], alpha);
    EXPECT_LT(a["teams"]["red"][1].get<int>(), 0) << "an AI entry fills the list";
    EXPECT_EQ(a["teams"]["blue"], json::array({bravo}));
    EXPECT_EQ(other["teams"], a["teams"]);
  }

  static const json* shipNamed(const json& report, const std::string& name) {
    for (const json& s : report["ships"])
      if (s["name"] == name) return &s;
    return nullptr;
  }

  net::testing::RelayProcess relay;
  std::filesystem::path dir;
};

TEST_F(TeamBattleRoom, ASunkTeamEndsTheBattleWithTheSameWinnerOnEveryDeviceAndALatePlayerWatches) {
  GameProcess alpha("ALPHA", args("32", "11", "black_pearl"), dir);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  auto bravoArgs = args("34", "22", "black_pearl");  // the last to leave
  bravoArgs.insert(bravoArgs.end(), {"--scuttle-at", "21"});  // some 6 seconds into the battle
  GameProcess bravo("BRAVO", bravoArgs, dir);
  std::this_thread::sleep_for(std::chrono::milliseconds(15500));
  GameProcess charlie("CHARLIE", args("14", "33", "Etruscan"), dir);  // the teams have formed
  ASSERT_TRUE(alpha.started() && bravo.started() && charlie.started());

  EXPECT_EQ(charlie.wait(60), 0) << charlie.output();
  EXPECT_EQ(bravo.wait(60), 0) << bravo.output();
  EXPECT_EQ(alpha.wait(60), 0) << alpha.output();
  json a = alpha.readReport(), b = bravo.readReport(), c = charlie.readReport();
  ASSERT_TRUE(a.contains("ships") && b.contains("ships") && c.contains("ships")) << alpha.output() << bravo.output();
  const int alphaActor = a["local_actor"], bravoActor = b["local_actor"];

  expectTheSameTeams(a, b, alphaActor, bravoActor);
  expectTheSameTeams(a, c, alphaActor, bravoActor);
  for (const json* r : {&a, &b, &c}) EXPECT_EQ((*r)["winner"], "red") << "blue's only ship sank";

  // Every ship on each device, on its side (Bravo, the last to leave, no longer sees Alpha's);
  // the late player has none of his own.
  for (const json* r : {&a, &b, &c}) {
    const json* bravoShip = shipNamed(*r, "BRAVO");
    ASSERT_NE(bravoShip, nullptr);
    EXPECT_EQ((*bravoShip)["team"], "blue");
    EXPECT_EQ((*bravoShip)["deaths"], 1);
  }
  for (const json* r : {&a, &c}) {
    EXPECT_EQ((*r)["ships"].size(), 3u);
    const json* alphaShip = shipNamed(*r, "ALPHA");
    ASSERT_NE(alphaShip, nullptr);
    EXPECT_EQ((*alphaShip)["team"], "red");
  }
  EXPECT_EQ(shipNamed(c, "CHARLIE"), nullptr);
}

TEST_F(TeamBattleRoom, APlayerWhoLeavesBeforeSinkingNoLongerBlocksTheEnd) {
  GameProcess alpha("ALPHA", args("26", "44", "black_pearl"), dir);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  GameProcess bravo("BRAVO", args("19", "55", "black_pearl"), dir);  // leaves afloat, some 4 s into the battle
  ASSERT_TRUE(alpha.started() && bravo.started());

  EXPECT_EQ(bravo.wait(60), 0) << bravo.output();
  EXPECT_EQ(alpha.wait(60), 0) << alpha.output();
  json a = alpha.readReport(), b = bravo.readReport();
  ASSERT_TRUE(a.contains("ships") && b.contains("ships"));
  expectTheSameTeams(a, b, a["local_actor"], b["local_actor"]);
  EXPECT_EQ(b["winner"], nullptr) << "nothing was decided while Bravo was there";
  EXPECT_EQ(a["winner"], "red") << "Bravo's side is out once he has left";
  EXPECT_EQ(shipNamed(a, "BRAVO"), nullptr) << "his ship went with him";
}

}  // namespace
