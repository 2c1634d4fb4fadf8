// The real `salvo --headless` in the tutorial: from a fresh data directory the scripted
// player finishes it and the run ends by itself; the menu's battle entry led into the
// tutorial before and leads to the choice of mode after. A run that is too short says where
// the tutorial stopped.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "integration/prefs/Process.h"

namespace {

using ::testing::HasSubstr;
using nlohmann::json;

class TutorialRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binDir = std::getenv("SALVO_BIN_DIR");
    ASSERT_NE(binDir, nullptr) << "SALVO_BIN_DIR names where the salvo program is";
    salvo = (std::filesystem::path(binDir) / "salvo").string();
    dir = std::filesystem::temp_directory_path() /
          ("salvo-tutorial-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Its own relay and backend on free ports: never another game's that holds the usual ones.
    std::filesystem::create_directories(dir / "config" / "salvo");
    std::ofstream(dir / "config" / "salvo" / "salvo.json") << R"({"network": {"embedded_relay_port": 0, "embedded_backend_port": 0}})";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::map<std::string, std::string> environment() const {
    std::map<std::string, std::string> env = {{"SALVO_DATA_DIR", (dir / "data").string()},
                                              {"SALVO_DEVICE_ID", "tutorial-test-device"},
                                              {"HOME", dir.string()},
                                              {"XDG_CONFIG_HOME", (dir / "config").string()}};
    for (const char* name : {"PATH", "SALVO_DATA_ROOT"})
      if (const char* v = std::getenv(name)) env[name] = v;
    return env;
  }
  prefs_test::ProcessResult game(std::vector<std::string> args) const {
    std::vector<std::string> argv = {salvo, "--headless", "--log-level", "warn"};
    argv.insert(argv.end(), args.begin(), args.end());
    return prefs_test::runProcess(argv, environment());
  }
  // The scene the menu's battle entry leads to, through a ui script.
  std::string sceneAfterBattle() const {
    const auto ui = dir / "ui.json";
    std::ofstream(dir / "battle.jsonl") << R"({"after": 2.5, "click": "MainMenu/Canvas/MenuAnimator/ClickBattle"}
{"after": 2.0, "dump": ")" + ui.string() + R"("}
{"quit": true}
)";
    auto run = game({"--ui-script", (dir / "battle.jsonl").string(), "--seconds", "30"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(ui);
    json dump = json::parse(in, nullptr, false);
    return dump.is_object() ? dump.value("scene", "") : "";
  }
  std::string stored(const std::string& key) const {
    return prefs_test::runProcess({salvo, "prefs", "get", "--int", key}, environment()).out;
  }

  std::string salvo;
  std::filesystem::path dir;
};

TEST_F(TutorialRun, TheScriptedPlayerFinishesTheTutorialAndTheMenuThenSkipsIt) {
  EXPECT_EQ(sceneAfterBattle(), "Tutorial") << "a new player is sent to the tutorial";

  auto run = game({"--scene", "Tutorial", "--autopilot", "--seconds", "400"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Tutorial finished."));
  EXPECT_EQ(stored("Tutorial"), "1\n");
  std::ifstream analytics(dir / "data" / "analytics.jsonl");
  std::string events((std::istreambuf_iterator<char>(analytics)), std::istreambuf_iterator<char>());
  EXPECT_THAT(events, HasSubstr("\"TutorialOver\""));

  EXPECT_EQ(sceneAfterBattle(), "MainMenu") << "past the tutorial the battle entry asks for a mode";
}

TEST_F(TutorialRun, ARunTooShortToFinishFailsAndSaysWhereItStopped) {
  auto run = game({"--scene", "Tutorial", "--autopilot", "--seconds", "2"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_THAT(run.err, HasSubstr("the tutorial was not finished after 2 seconds"));
  EXPECT_THAT(run.err, HasSubstr("waiting for the ship"));
  EXPECT_EQ(stored("Tutorial"), "0\n");
}

}  // namespace
