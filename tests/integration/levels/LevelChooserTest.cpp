// The real `salvo --headless` main menu driven by a UI script: the level chooser opens from
// the choice of battle with the open levels unlocked, a locked level does nothing, BACK
// closes it, and an open level is played in "BattleMap 1".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "integration/prefs/Process.h"
#include "platform/Paths.h"
#include "unit/prefs/Support.h"

namespace {

namespace fs = std::filesystem;

// Every run in a test shares one data directory under home, so what `salvo prefs set` stores
// reaches the game started later, and what the game stores can be read back afterwards.
class LevelChooser : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binDir = std::getenv("SALVO_BIN_DIR");
    ASSERT_NE(binDir, nullptr) << "SALVO_BIN_DIR names where the salvo program is";
    salvo = (fs::path(binDir) / "salvo").string();
  }
  prefs_test::ProcessResult run(std::vector<std::string> args) const {
    args.insert(args.begin(), salvo);
    std::map<std::string, std::string> env = {{"SALVO_DATA_DIR", (home / "data").string()},
                                              {"SALVO_DATA_ROOT", platform::contentDirectory(platform::processEnvironment()).string()},
                                              {"SALVO_DEVICE_ID", "chooser-device"},
                                              {"HOME", home.path().string()}};
    if (const char* path = std::getenv("PATH")) env["PATH"] = path;
    return prefs_test::runProcess(args, env);
  }
  // One script line, newline included, so steps join by plain concatenation. The path goes in
  // unescaped and so must hold no quote or backslash.
  std::string dumpStep(const std::string& name, double after = 0.3) const {
    return "{\"after\": " + std::to_string(after) + ", \"dump\": \"" + (home / (name + ".json")).string() + "\"}\n";
  }
  // With exceptions off, malformed text gives a discarded value instead of throwing here; looking
  // up a key in it throws then, which still fails the test.
  nlohmann::json dump(const std::string& name) const {
    return nlohmann::json::parse(prefs_test::readFile(home / (name + ".json")), nullptr, false);
  }
  // The result points into d, so d must outlive it: callers keep the dump in a named variable. It
  // is nullptr when no object has exactly this path.
  static const nlohmann::json* object(const nlohmann::json& d, const std::string& path) {
    for (const auto& o : d["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }

  prefs_test::TempDir home;
  std::string salvo;
};

// Ends in a space because the level number is appended: with 5 it names "Level 5".
constexpr const char* kLevels = "MainMenu/Canvas/LevelSelectionAnimator/Levels/Level ";

}  // namespace

TEST_F(LevelChooser, OpenLevelsAreUnlockedALockedOneDoesNothingAndAnOpenOneIsPlayed) {
  ASSERT_EQ(run({"prefs", "set", "--int", "Tutorial", "1"}).exitCode, 0);
  // Levels 1 to 3 are open, which makes 5 a locked one to click and 2 an open one.
  ASSERT_EQ(run({"prefs", "set", "--int", "UnlockedLevels", "3"}).exitCode, 0);
  const std::string open = R"({"after": 1, "click": "MainMenu/Canvas/MenuAnimator/ClickBattle"}
{"after": 2.5, "click": "MainMenu/Canvas/ChoseBattleAnimator/ClickLevels"}
)";
  // BACK closes the chooser, so the opening clicks run a second time before level 2 is clicked.
  // The delays written out add up to 13.8 s, well inside the 40 s the game is given.
  const std::string script = open + dumpStep("chooser", 1.5) + "{\"click\": \"" + kLevels + "5\"}\n" +
                             dumpStep("locked") + "{\"key\": \"back\"}\n" + dumpStep("back", 2.5) + open +
                             "{\"after\": 1.5, \"click\": \"" + kLevels + "2\"}\n" + dumpStep("played", 1.0) +
                             "{\"quit\": true}\n";
  prefs_test::writeFile(home / "script.jsonl", script);
  auto r = run({"--headless", "--seconds", "40", "--seed", "3", "--ui-script", (home / "script.jsonl").string()});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

  const nlohmann::json chooser = dump("chooser");
  for (int n = 1; n <= 9; ++n) {
    const nlohmann::json* lock = object(chooser, kLevels + std::to_string(n) + "/Lock");
    ASSERT_NE(lock, nullptr) << n;
    // The lock shows from level 4 on: for n = 3 the expected value is false, for n = 4 true.
    EXPECT_EQ((*lock)["active"].get<bool>(), n > 3) << "level " << n;
  }
  EXPECT_EQ(dump("locked")["scene"], "MainMenu") << "a locked level is not played";
  const nlohmann::json back = dump("back");
  const nlohmann::json* panel = object(back, "MainMenu/Canvas/LevelSelectionAnimator");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE((*panel)["active"].get<bool>()) << "BACK closes the chooser";
  EXPECT_EQ(dump("played")["scene"], "BattleMap 1");
  // The scene name does not tell which level is played, so the stored choice is checked too. Only
  // the first line of the output counts: "2\n" becomes "2".
  auto selected = run({"prefs", "get", "--int", "SelectedLevel"});
  EXPECT_EQ(selected.out.substr(0, selected.out.find('\n')), "2");
}
