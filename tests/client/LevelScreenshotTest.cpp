// The real game in a window (under the tests' Xvfb): a level with a sea creature ahead of the
// player's ship, and the menu's level chooser with only the first level open; both checked
// from the pixels of their screenshots.
#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "RenderFixture.h"


namespace clienttest {
namespace {

float brightness(engine::Color c) { return (c.r + c.g + c.b) / 3.0f; }
// The sea serpent's purple skin: red and blue well above green, as nothing else in a level.
bool serpentSkin(engine::Color c) { return c.r > 0.3f && c.b > 0.25f && c.g < 0.5f * std::min(c.r, c.b); }

class LevelScreenshot : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("salvo-level-shot-" + std::to_string(::getpid()));

  void SetUp() override {
    std::filesystem::create_directories(dir / "salvo");
    std::ofstream(dir / "salvo" / "salvo.json") << R"({"network": {"embedded_relay_port": 0}})";
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir);
  }

  int run(const std::vector<std::string>& args) {
    return client_test::runGame(args, dir, "level-screenshot-test");
  }

  // The box of a dumped widget in picture pixels (top-left origin), shrunk by `inset` of its size.
  static std::array<int, 4> boxOf(const Picture& p, const nlohmann::json& dump, const std::string& path, float inset) {
    for (const auto& o : dump["objects"])
      if (o["path"] == path) {
        const auto& r = o["rect"];
        const float screenH = dump["screen"][1].get<float>();
        const float s = static_cast<float>(p.height) / screenH;
        const float x = r[0].get<float>(), y = r[1].get<float>(), w = r[2].get<float>(), h = r[3].get<float>();
        return {static_cast<int>((x + w * inset) * s), static_cast<int>((screenH - y - h * (1 - inset)) * s),
                static_cast<int>((x + w * (1 - inset)) * s), static_cast<int>((screenH - y - h * inset) * s)};
      }
    ADD_FAILURE() << path << " is not in the dump";
    return {0, 0, 1, 1};
  }
};

TEST_F(LevelScreenshot, ALevelShowsItsSeaCreatureOnTheSeaAheadOfTheShip) {
  const std::string shot = (dir / "level.png").string();
  ASSERT_EQ(run({"--scene", "BattleMap 1", "--level", "1", "--screenshot", shot, "--frames", "250", "--log-level", "warn"}), 0);
  Picture p = Picture::load(shot);
  ASSERT_GT(p.width, 0);
  engine::Color sea = p.average(0, p.height * 7 / 10, p.width / 4, p.height * 8 / 10);
  EXPECT_GT(sea.b, sea.r) << "the sea";
  // The creature lies ahead of the ship, about the middle of the picture (nearer or farther
  // as the frames ran fast or slow); nothing else in a level has its colour.
  const int skin = p.count(p.width / 5, p.height / 5, p.width * 4 / 5, p.height * 4 / 5, serpentSkin);
  EXPECT_GT(skin, p.width * p.height / 1500) << "the sea creature ahead";
  EXPECT_EQ(p.count(0, 0, p.width, p.height / 6, serpentSkin), 0) << "not in the sky";
}

TEST_F(LevelScreenshot, TheLevelChooserShowsTheFirstLevelOpenAndTheRestLocked) {
  // A player past the tutorial, so that the battle button leads to the choice of battle.
  ASSERT_EQ(run({"prefs", "set", "--int", "Tutorial", "1"}), 0);
  const std::string shot = (dir / "levels.png").string(), ui = (dir / "levels.json").string();
  std::ofstream(dir / "script.jsonl") << R"({"after": 1, "click": "MainMenu/Canvas/MenuAnimator/ClickBattle"}
{"after": 2.5, "click": "MainMenu/Canvas/ChoseBattleAnimator/ClickLevels"}
{"after": 1.5, "screenshot": ")" + shot + R"("}
{"dump": ")" + ui + R"("}
{"quit": true}
)";
  ASSERT_EQ(run({"--ui-script", (dir / "script.jsonl").string(), "--log-level", "warn"}), 0);
  std::ifstream in(ui);
  nlohmann::json dump = nlohmann::json::parse(in);
  Picture p = Picture::load(shot);
  ASSERT_GT(p.width, 0);
  const std::string levels = "MainMenu/Canvas/LevelSelectionAnimator/Levels/Level ";
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    auto [x0, y0, x1, y1] = boxOf(p, dump, levels + std::to_string(n), 0.12f);
    const int all = (x1 - x0) * (y1 - y0);
    ASSERT_GT(all, 0);
    const int light = p.count(x0, y0, x1, y1, [](engine::Color c) { return brightness(c) > 0.6f; });
    const int dark = p.count(x0, y0, x1, y1, [](engine::Color c) { return brightness(c) < 0.2f; });
    // Gold: the padlock's body on a locked button.
    const int gold = p.count(x0, y0, x1, y1, [](engine::Color c) { return c.r > 0.6f && c.g > 0.45f && c.b < 0.35f; });
    if (n == 1) {
      EXPECT_GT(light, all / 2) << "an open level: the button's light face";
      EXPECT_GT(dark, all / 100) << "with its number";
      EXPECT_EQ(gold, 0) << "and no padlock";
    } else {
      EXPECT_GT(dark, all / 2) << "a locked level lies under its dark lock";
      EXPECT_GT(gold, all / 50) << "with a padlock";
    }
  }
}

TEST_F(LevelScreenshot, ChoosingALevelShowsAnAdvertOverItThatGoesAfterItsSeconds) {
  ASSERT_EQ(run({"prefs", "set", "--int", "Tutorial", "1"}), 0);
  const std::string advert = (dir / "advert.png").string(), after = (dir / "after.png").string();
  std::ofstream(dir / "script.jsonl") << R"({"after": 1, "click": "MainMenu/Canvas/MenuAnimator/ClickBattle"}
{"after": 2.5, "click": "MainMenu/Canvas/ChoseBattleAnimator/ClickLevels"}
{"after": 1.5, "click": "MainMenu/Canvas/LevelSelectionAnimator/Levels/Level 1"}
{"after": 1.5, "screenshot": ")" + advert + R"("}
{"after": 5, "screenshot": ")" + after + R"("}
{"quit": true}
)";
  ASSERT_EQ(run({"--ui-script", (dir / "script.jsonl").string(), "--log-level", "warn"}), 0);
  Picture shown = Picture::load(advert);
  ASSERT_GT(shown.width, 0);
  const int all = shown.width * shown.height;
  // The overlay's night blue covers the level.
  const int night = shown.count(0, 0, shown.width, shown.height, [](engine::Color c) { return brightness(c) < 0.12f; });
  EXPECT_GT(night, all * 3 / 4) << "the advert over the level";
  Picture gone = Picture::load(after);
  ASSERT_GT(gone.width, 0);
  engine::Color sea = gone.average(0, gone.height * 7 / 10, gone.width / 4, gone.height * 8 / 10);
  EXPECT_GT(sea.b, sea.r) << "the level's sea once the advert is over";
  EXPECT_LT(gone.count(0, 0, gone.width, gone.height, [](engine::Color c) { return brightness(c) < 0.12f; }), all / 4);
}

}  // namespace
}  // namespace clienttest
