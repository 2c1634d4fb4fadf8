// The real `salvo --headless` driven by --ui-script and read back through --dump-ui and
// `salvo prefs`: a fresh install's menu, a player's way through it, and the faults a script
// reports.
#include <unistd.h>

#include <algorithm>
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

class MenuScript : public prefs_test::HeadlessRun {
 protected:
  MenuScript() : HeadlessRun("salvo-menu-", "menu-test-device") {}

  // Half a minute of game unless the test says otherwise.
  prefs_test::ProcessResult game(std::vector<std::string> args) const {
    if (std::find(args.begin(), args.end(), "--seconds") == args.end()) args.insert(args.end(), {"--seconds", "30"});
    return HeadlessRun::game(args);
  }
  prefs_test::ProcessResult script(const std::string& lines, std::vector<std::string> more = {}) const {
    std::ofstream(dir / "script.jsonl") << lines;
    std::vector<std::string> args = {"--ui-script", (dir / "script.jsonl").string()};
    args.insert(args.end(), more.begin(), more.end());
    return game(args);
  }
  static json read(const std::filesystem::path& file) {
    std::ifstream in(file);
    return json::parse(in, nullptr, false);
  }
  // The dumped object at `path`, or null.
  static json object(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
      if (o["path"] == path) return o;
    return nullptr;
  }
};

constexpr const char* kMenu = "MainMenu/Canvas/MenuAnimator/";

TEST_F(MenuScript, AFreshInstallOpensTheMenuWithTheDefaultProfile) {
  auto run = game({"--seconds", "1", "--dump-ui", (dir / "ui.json").string(), "--screen", "1600x900"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  json ui = read(dir / "ui.json");
  ASSERT_FALSE(ui.is_discarded());
  EXPECT_EQ(ui["scene"], "MainMenu");
  EXPECT_EQ(ui["screen"], json::array({1600, 900}));
  EXPECT_EQ(object(ui, "MainMenu/Canvas/Profile/ImeInput")["text"], "TAP TO ENTER YOUR NAME");
  EXPECT_EQ(object(ui, "MainMenu/Canvas/Profile/NivoTxt")["text"], "1");
  EXPECT_EQ(object(ui, "MainMenu/Canvas/Gold/ZlatoTxt")["text"], "0");
  EXPECT_EQ(object(ui, "MainMenu/Canvas/ShipPanels/ShipStatsAnimator/MyShipName")["text"], "ETRUSCAN");
  EXPECT_EQ(object(ui, "MainMenu/Canvas/ShipPanels/NavigationUnlockedShipsAnimator")["active"], false);
  json battle = object(ui, std::string(kMenu) + "ClickBattle");
  EXPECT_EQ(battle["active"], true);
  EXPECT_EQ(battle["interactable"], true);
  ASSERT_EQ(battle["rect"].size(), 4u);
  EXPECT_GT(battle["rect"][2].get<float>(), 0.0f);
}

TEST_F(MenuScript, APlayerNamesTheCaptainMovesAButtonAndSailsIntoBattle) {
  const std::string ui = (dir / "ui.json").string();
  // A player past the tutorial (a new one is sent there first).
  ASSERT_EQ(prefs_test::runProcess({salvo, "prefs", "set", "--int", "Tutorial", "1"}, environment()).exitCode, 0);
  auto run = script(R"({"type": ["MainMenu/Canvas/Profile/ImeInput", "captain nemo"]}
{"click": "MainMenu/Canvas/MenuAnimator/ClickSettings"}
{"after": 2.2, "click": "MainMenu/Canvas/SettingsScreens/SettingsAnimator/ClickGameButtons"}
{"after": 1.7, "drag": [[100, 100], [2, 2], 0.3]}
{"after": 0.2, "dump": ")" + (dir / "editor.json").string() + R"("}
{"key": "back"}
{"after": 2.5, "click": "MainMenu/Canvas/MenuAnimator/ClickBattle"}
{"after": 2.0, "click": "MainMenu/Canvas/ChoseBattleAnimator/ClickDeathMatch"}
{"after": 2.2, "dump": ")" + (dir / "bonus.json").string() + R"("}
{"click": "MainMenu/Canvas/Bonuses/BonusVideoAnimator/ClickStartBattle"}
{"after": 1.0, "dump": ")" + ui + R"("}
{"quit": true}
)");
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // The name is stored upper-case, as the game reads it.
  auto name = prefs_test::runProcess({salvo, "prefs", "get", "IME"}, environment());
  EXPECT_THAT(name.out, HasSubstr("CAPTAIN NEMO"));

  // The fire button was dragged into the corner: it touches the screen's edge.
  json editor = read(dir / "editor.json");
  json fire = object(editor, "MainMenu/Canvas/SettingsScreens/GameButtonsAnimator/Buttons/ButtonLongRange");
  ASSERT_FALSE(fire.is_null());
  EXPECT_NEAR(fire["rect"][0].get<float>(), 0.0f, 0.01f);
  EXPECT_NEAR(fire["rect"][1].get<float>(), 0.0f, 0.01f);

  // Free-for-all: with a video to watch the bonus screen comes first, then the battle.
  EXPECT_EQ(object(read(dir / "bonus.json"), "MainMenu/Canvas/Bonuses/BonusVideoAnimator")["active"], true);
  EXPECT_EQ(read(ui)["scene"], "BattleMap");
}

// A script that cannot do what it says stops with the line and the reason.
TEST_F(MenuScript, AFailingStepNamesTheLineAndTheReason) {
  struct Case {
    const char* lines;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {R"({"click": "MainMenu/Canvas/BackButtonAnimator/ClickBackButton"})", 3, "line 1 (click"},
      {R"({"click": "MainMenu/Canvas/BackButtonAnimator/ClickBackButton"})", 3, "inactive"},
      {"{\"after\": 0.1, \"click\": \"MainMenu/Canvas/Nowhere\"}", 3, "no such object"},
      {"{\"click\": \"MainMenu/Canvas/MenuAnimator\"}\n", 3, ""},
      {"{\"screenshot\": \"x.png\"}", 3, "window"},
      {"{\"quit\": true}\n{\"jump\": 1}", 2, "line 2: unknown step \"jump\""},
      {"{\"tap\": [1]}", 2, "line 1: \"tap\" takes [x, y]"},
      {"not json", 2, "line 1: not a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    auto run = script(c.lines);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
}

TEST_F(MenuScript, AScriptThatDoesNotFinishInTimeFails) {
  auto run = script("{\"after\": 60, \"quit\": true}\n", {"--seconds", "1"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_THAT(run.err, HasSubstr("had not finished"));
}

}  // namespace
