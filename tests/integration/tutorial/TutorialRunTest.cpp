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

#include "integration/prefs/HeadlessRun.h"

namespace {

using ::testing::HasSubstr;
using nlohmann::json;

class TutorialRun : public prefs_test::HeadlessRun {
 protected:
  TutorialRun() : HeadlessRun("salvo-tutorial-", "tutorial-test-device") {}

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
