// The real `salvo --headless` playing a level of the campaign with its scripted player, the
// same touch controls a player uses, and the preference store read back through
// `salvo prefs` as support would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "integration/prefs/Process.h"
#include "platform/Paths.h"
#include "unit/prefs/Support.h"

namespace {

namespace fs = std::filesystem;

class LevelRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binDir = std::getenv("SALVO_BIN_DIR");
    ASSERT_NE(binDir, nullptr) << "SALVO_BIN_DIR names where the salvo program is";
    salvo = (fs::path(binDir) / "salvo").string();
    // The game's own content, with creatures that pay nothing per hit: the gold then shows
    // the level's prize alone.
    fs::copy(platform::contentDirectory(platform::processEnvironment()), home / "content", fs::copy_options::recursive);
    auto levels = nlohmann::json::parse(prefs_test::readFile(home / "content/levels/levels.json"));
    for (auto& level : levels["levels"])
      for (auto& enemy : level["enemies"]) enemy["DamageReward"] = 0;
    prefs = levels["levels"][0]["levelbonus"].get<int>();
    // Level 2 becomes one that cannot be won: a creature that nothing kills lies where the
    // player's ship is put, and a ship that meets a creature is lost.
    auto& spawn = levels["levels"][1]["spawn"];
    levels["levels"][1]["enemies"] = nlohmann::json::array(
        {{{"kind", "creature"}, {"x", spawn["x"]}, {"z", spawn["z"]}, {"heatlh", 1000000}, {"size", 2}}});
    prefs_test::writeFile(home / "content/levels/levels.json", levels.dump());
  }

  prefs_test::ProcessResult run(std::vector<std::string> args) const {
    args.insert(args.begin(), salvo);
    std::map<std::string, std::string> env = {{"SALVO_DATA_DIR", (home / "data").string()},
                                              {"SALVO_DATA_ROOT", (home / "content").string()},
                                              {"SALVO_DEVICE_ID", "levels-device"},
                                              {"HOME", home.path().string()}};
    if (const char* path = std::getenv("PATH")) env["PATH"] = path;
    return prefs_test::runProcess(args, env);
  }
  prefs_test::ProcessResult playLevel(int level, int seconds) const {
    return run({"--headless", "--scene", "BattleMap 1", "--level", std::to_string(level), "--autopilot", "--seconds",
                std::to_string(seconds), "--seed", "1", "--log-level", "info"});
  }
  std::string get(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"prefs", "get"};
    all.insert(all.end(), args.begin(), args.end());
    auto r = run(all);
    return r.exitCode == 0 ? r.out.substr(0, r.out.find_last_not_of('\n') + 1) : "(absent)";
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  prefs_test::TempDir home;
  std::string salvo;
  int prefs = 0;  // level 1's prize
};

}  // namespace

TEST_F(LevelRun, WinningLevelOneOpensLevelTwoAndPaysItsPrizeOnceAndAReplayOpensNothing) {
  auto first = playLevel(1, 150);
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_EQ(count(first.out + first.err, "gold paid"), 1) << first.err;
  EXPECT_EQ(get({"--int", "UnlockedLevels"}), "2");
  EXPECT_EQ(get({"--int", "SelectedLevel"}), "1");
  EXPECT_EQ(get({"--secure", "ZLATO"}), std::to_string(prefs));

  auto again = playLevel(1, 150);
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_EQ(get({"--int", "UnlockedLevels"}), "2") << "replaying an earlier level opens nothing";
  EXPECT_EQ(get({"--secure", "ZLATO"}), std::to_string(2 * prefs)) << "each win pays the prize once";
}

TEST_F(LevelRun, ALostShipEndsTheRunWithTheReasonAndWinsNothing) {
  auto r = playLevel(2, 60);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("level 2 failed: the ship was sunk"), std::string::npos) << r.out << r.err;
  EXPECT_EQ(get({"--int", "UnlockedLevels"}), "1");
  EXPECT_EQ(get({"--secure", "ZLATO"}), "0");
}

TEST_F(LevelRun, ALevelNotWonInTimeSaysSoAndFails) {
  auto r = playLevel(2, 4);
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("level 2 was not finished after 4 seconds"), std::string::npos) << r.err;
  EXPECT_EQ(get({"--int", "UnlockedLevels"}), "1") << "nothing was won; a first start has one level open";
  EXPECT_EQ(get({"--secure", "ZLATO"}), "0");
}
