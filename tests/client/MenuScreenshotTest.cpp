// The real game in a window (under the tests' Xvfb) opens the main menu and, driven by a ui
// script, the battle button layout editor, the ship shop and the ship upgrades; the
// screenshots must show the sea behind the menu and the buttons with their captions where
// the UI dump says they are.
#include <gtest/gtest.h>


#include <cmath>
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

class MenuScreenshot : public ::testing::Test {
 protected:
  // The process id keeps test programs running side by side out of each other's directory. Tests
  // within one process share the path, so TearDown has to clear it between them.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("salvo-menu-shot-" + std::to_string(::getpid()));

  void SetUp() override {
    // An ofstream creates no directories and fails silently without them, so the directory has to
    // exist before the settings are written.
    std::filesystem::create_directories(dir / "salvo");
    // The unnamed stream is destroyed at the end of the statement, which closes the file, so the
    // settings are complete before a game starts.
    std::ofstream(dir / "salvo" / "salvo.json") << R"({"network": {"embedded_relay_port": 0}})";
  }
  void TearDown() override {
    // After a failure the script, pictures and dumps stay on disk to be looked at.
    if (!HasFailure()) std::filesystem::remove_all(dir);
  }

  // Writes the script, runs the game on it to the end and returns what runGame returns; the tests
  // want 0 before they open any output. A second call in the same test would overwrite the script.
  int runScript(const std::string& lines) {
    std::ofstream(dir / "script.jsonl") << lines;
    return client_test::runGame({"--ui-script", (dir / "script.jsonl").string(), "--log-level", "warn"}, dir,
                                "menu-screenshot-test");
  }

  // Gives the first object with exactly this path as [x, y, width, height] in screen units, y
  // counted from the bottom. A missing path gives a JSON null, so callers check is_array() before
  // indexing.
  static nlohmann::json rectOf(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
      if (o["path"] == path) return o["rect"];
    return nullptr;
  }

  // A widget drawn with its caption: its own colour over most of its box, and a good share
  // of pixels far from that colour (the letters).
  static void expectCaptioned(const Picture& p, const nlohmann::json& dump, const std::string& path) {
    SCOPED_TRACE(path);
    nlohmann::json r = rectOf(dump, path);
    // A fatal assertion in a void helper leaves only the helper: the calling test goes on to its
    // next widget, and the trace above tells which one failed.
    ASSERT_TRUE(r.is_array()) << "not in the dump";
    const float screenH = dump["screen"][1].get<float>();
    // One factor serves both axes, so the picture must have the screen's proportions. A 360 pixel
    // high picture of a screen 720 high gives 0.5.
    const float scale = static_cast<float>(p.height) / screenH;
    // The dump counts from the bottom, the picture from the top; keep off the rounded edges.
    int x0 = static_cast<int>((r[0].get<float>() + r[2].get<float>() * 0.15f) * scale);
    int x1 = static_cast<int>((r[0].get<float>() + r[2].get<float>() * 0.85f) * scale);
    // The upper edge of the widget has the larger y in the dump but the smaller one in the
    // picture, so 0.85 goes with y0. With screen height 720, y 100, height 40 and scale 1, y0 is
    // 720 - 100 - 34 = 586 and y1 is 720 - 100 - 6 = 614.
    int y0 = static_cast<int>((screenH - r[1].get<float>() - r[3].get<float>() * 0.85f) * scale);
    int y1 = static_cast<int>((screenH - r[1].get<float>() - r[3].get<float>() * 0.15f) * scale);
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    const int all = (x1 - x0) * (y1 - y0);
    // Pixels between 0.25 and 0.45, such as the soft edges of letters, count as neither. A box of
    // 70 x 28 has 1960 pixels, so it needs more than 653 light and more than 19 dark ones.
    int light = p.count(x0, y0, x1, y1, [](engine::Color c) { return brightness(c) > 0.45f; });
    int dark = p.count(x0, y0, x1, y1, [](engine::Color c) { return brightness(c) < 0.25f; });
    EXPECT_GT(light, all / 3) << "the button's face";
    EXPECT_GT(dark, all / 100) << "its caption";
  }
};

TEST_F(MenuScreenshot, TheMainScreenAndTheLayoutEditorAreDrawn) {
  const std::string main = (dir / "main.png").string(), editor = (dir / "editor.png").string();
  const std::string mainUi = (dir / "main.json").string(), editorUi = (dir / "editor.json").string();
  // The quotes around each path belong to the raw strings on either side of it, and the path goes
  // in unescaped, so it must hold no quote or backslash. Each dump directly follows its
  // screenshot, so that the rectangles describe the screen in the picture.
  ASSERT_EQ(runScript(R"({"after": 1.5, "screenshot": ")" + main + R"("}
{"dump": ")" + mainUi + R"("}
{"click": "MainMenu/Canvas/MenuAnimator/ClickSettings"}
{"after": 2.2, "click": "MainMenu/Canvas/SettingsScreens/SettingsAnimator/ClickGameButtons"}
{"after": 1.7, "screenshot": ")" + editor + R"("}
{"dump": ")" + editorUi + R"("}
{"quit": true}
)"),
            0);
  // The files are read only after the game has ended. If one is missing, parse throws, and the
  // test fails there instead of going on with an empty dump.
  std::ifstream a(mainUi), b(editorUi);
  nlohmann::json mainDump = nlohmann::json::parse(a), editorDump = nlohmann::json::parse(b);

  Picture p = Picture::load(main);
  ASSERT_GT(p.width, 0);
  EXPECT_GT(brightness(p.average(0, 0, p.width, p.height)), 0.12f) << "not black";
  // A patch left of the middle and below the centre: x 426 to 639 and y 432 to 503 in a 1280 x 720
  // picture. Only the order of blue and red is tested, so the sea's brightness may vary.
  engine::Color sea = p.average(p.width / 3, p.height * 6 / 10, p.width / 2, p.height * 7 / 10);
  EXPECT_GT(sea.b, sea.r) << "the sea behind the menu";
  for (const char* button : {"ClickBattle", "ClickShop", "ClickSettings", "ClickQuit"})
    expectCaptioned(p, mainDump, std::string("MainMenu/Canvas/MenuAnimator/") + button);
  // The input field is held to the same shares as a button, so it too needs a light face and dark
  // text.
  expectCaptioned(p, mainDump, "MainMenu/Canvas/Profile/ImeInput");

  Picture e = Picture::load(editor);
  ASSERT_GT(e.width, 0);
  for (const char* copy : {"ButtonLongRange", "LongRangBtn", "ShortRangeLeftBtn", "ShortRangeRightBtn"})
    expectCaptioned(e, editorDump, std::string("MainMenu/Canvas/SettingsScreens/GameButtonsAnimator/Buttons/") + copy);
}

TEST_F(MenuScreenshot, TheShipShopAndTheShipUpgradesAreDrawn) {
  const std::string shop = (dir / "shop.png").string(), upgrades = (dir / "upgrades.png").string();
  const std::string shopUi = (dir / "shop.json").string(), upgradesUi = (dir / "upgrades.json").string();
  // One run visits both screens: the back key leaves the ship shop, and the upgrades are then
  // reached through the ship stats button. The waits before the clicks and screenshots let each
  // screen change finish, so shortening them can catch a screen half way.
  ASSERT_EQ(runScript(R"({"after": 0.5, "click": "MainMenu/Canvas/MenuAnimator/ClickShop"}
{"after": 2.2, "click": "MainMenu/Canvas/ShopAnimator/ClickShopShips"}
{"after": 2.2, "screenshot": ")" + shop + R"("}
{"dump": ")" + shopUi + R"("}
{"key": "back"}
{"after": 2.2, "click": "MainMenu/Canvas/ShipPanels/ShipStatsAnimator/ClickShipStats"}
{"after": 2.2, "screenshot": ")" + upgrades + R"("}
{"dump": ")" + upgradesUi + R"("}
{"quit": true}
)"),
            0);
  std::ifstream a(shopUi), b(upgradesUi);
  nlohmann::json shopDump = nlohmann::json::parse(a), upgradesDump = nlohmann::json::parse(b);
  Picture s = Picture::load(shop);
  ASSERT_GT(s.width, 0);
  EXPECT_GT(brightness(s.average(0, 0, s.width, s.height)), 0.12f) << "not black";
  expectCaptioned(s, shopDump, "MainMenu/Canvas/ShipShop/ShopShipAnimator/BuyShipForGold");
  Picture u = Picture::load(upgrades);
  ASSERT_GT(u.width, 0);
  for (const char* key : {"SpeedUpgrade", "RotationSpeedUpgrade", "HealthUpgrade"})
    expectCaptioned(u, upgradesDump, std::string("MainMenu/Canvas/ShipUpgradesAnimator/") + key + "/Button");
}

TEST_F(MenuScreenshot, TheLogInDialogIsDrawnOverTheMenu) {
  const std::string shot = (dir / "login.png").string(), ui = (dir / "login.json").string();
  // Both fields are filled in before the screenshot, since expectCaptioned looks for dark letters
  // in them as well as on the buttons.
  ASSERT_EQ(runScript(R"({"after": 1.0, "click": "MainMenu/Canvas/CloudSave/ClickLogIn"}
{"after": 1.0, "type": ["MainMenu/Canvas/LogInAnimator/Dialog/AccountNameInput", "captain-nemo"]}
{"type": ["MainMenu/Canvas/LogInAnimator/Dialog/AccountPasswordInput", "tide-and-sail"]}
{"after": 0.3, "screenshot": ")" + shot + R"("}
{"dump": ")" + ui + R"("}
{"quit": true}
)"),
            0);
  std::ifstream in(ui);
  nlohmann::json dump = nlohmann::json::parse(in);
  Picture p = Picture::load(shot);
  ASSERT_GT(p.width, 0);
  for (const char* button : {"ClickSignInAccount", "ClickCreateAccount", "ClickCancelLogIn"})
    expectCaptioned(p, dump, std::string("MainMenu/Canvas/LogInAnimator/Dialog/") + button);
  expectCaptioned(p, dump, "MainMenu/Canvas/LogInAnimator/Dialog/AccountNameInput");
  expectCaptioned(p, dump, "MainMenu/Canvas/LogInAnimator/Dialog/AccountPasswordInput");
  // The menu behind is dimmed: the BATTLE button's light face is gone.
  nlohmann::json r = rectOf(dump, "MainMenu/Canvas/MenuAnimator/ClickBattle");
  ASSERT_TRUE(r.is_array());
  const float scale = static_cast<float>(p.height) / dump["screen"][1].get<float>();
  // The whole box is used here, edges and caption included. Flipping y swaps the edges: the
  // rectangle's bottom gives y1 and its top gives y0.
  const int x0 = static_cast<int>(r[0].get<float>() * scale), x1 = static_cast<int>((r[0].get<float>() + r[2].get<float>()) * scale);
  const int y1 = p.height - static_cast<int>(r[1].get<float>() * scale);
  const int y0 = p.height - static_cast<int>((r[1].get<float>() + r[3].get<float>()) * scale);
  // 0.45 is also the level above which expectCaptioned calls a pixel light, so the mean of the
  // dimmed button must lie below a lit face.
  EXPECT_LT(brightness(p.average(x0, y0, x1, y1)), 0.45f);
}

}  // namespace
}  // namespace clienttest
