// The real `salvo --headless` in its main menu, driven by a UI script as a player would
// click, with its preference store set and read through `salvo prefs`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "integration/prefs/Process.h"
#include "platform/Paths.h"
#include "unit/prefs/Support.h"

namespace {

namespace fs = std::filesystem;

// Panel changes take two seconds; the clicks wait for them.
constexpr const char* kOpenShipUpgrades =
    R"({"after": 1, "click": "MainMenu/Canvas/ShipPanels/ShipStatsAnimator/ClickShipStats"})";
// Two script steps in one literal, since the script holds one JSON object per line. The second
// click waits 2.5 seconds, longer than the panel change that the first one starts.
constexpr const char* kOpenShipShop = R"({"after": 1, "click": "MainMenu/Canvas/MenuAnimator/ClickShop"}
{"after": 2.5, "click": "MainMenu/Canvas/ShopAnimator/ClickShopShips"})";
// A single press. A test repeats this line to move further along the locked ships.
constexpr const char* kNextShip = R"({"after": 0.2, "click": "MainMenu/Canvas/ShipShop/NavigationLockedShipsAnimator/ClickNextLockedShip"})";

// Each test has its own home directory. Values are set with the prefs command, the game is played
// once or more, and the results are read with the prefs command again. These are all separate
// processes, so what passes between them goes through the files in that directory.
class ShopScript : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binDir = std::getenv("SALVO_BIN_DIR");
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // program path.
    ASSERT_NE(binDir, nullptr) << "SALVO_BIN_DIR names where the salvo program is";
    salvo = (fs::path(binDir) / "salvo").string();
    content = platform::contentDirectory(platform::processEnvironment());
    // Its own relay and backend on free ports: never another game's that holds the usual ones.
    fs::create_directories(home / ".config" / "salvo");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before any process is started.
    std::ofstream(home / ".config" / "salvo" / "salvo.json") << R"({"network": {"embedded_relay_port": 0, "embedded_backend_port": 0}})";
  }

  // Built anew for every run, so a test that changes the content path affects the runs after it.
  // The data directory stays the same within a test, which lets the prefs command and the game see
  // one store.
  std::map<std::string, std::string> environment() const {
    std::map<std::string, std::string> env = {{"SALVO_DATA_DIR", (home / "data").string()},
                                              {"SALVO_DATA_ROOT", content.string()},
                                              {"SALVO_DEVICE_ID", "shop-device"},
                                              {"HOME", home.path().string()}};
    if (const char* path = std::getenv("PATH")) env["PATH"] = path;
    return env;
  }

  // A step that only lets game time pass.
  std::string wait(double seconds) const {
    // The dump is there only to give the step something to do, and nothing reads waited.json. The
    // number is written with six decimals, so 2.5 becomes 2.500000, which is still valid JSON.
    return "{\"after\": " + std::to_string(seconds) + ", \"dump\": \"" + (home / "waited.json").string() + "\"}";
  }

  prefs_test::ProcessResult run(std::vector<std::string> args) const {
    args.insert(args.begin(), salvo);
    return prefs_test::runProcess(args, environment());
  }

  // The assertion returns from this helper only. The test is marked as failed but carries on with
  // its next line.
  void setSecureInt(const std::string& key, int value) const {
    auto r = run({"prefs", "set", "--secure", "--int", key, std::to_string(value)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  // Trailing newlines are cut: for "590\n" the last other character is at 2, so 3 characters are
  // kept. Output of newlines alone gives npos + 1, which is 0, and so an empty string. A value
  // stored as empty therefore stays distinct from "(absent)", which stands for a failed command.
  std::string secure(const std::string& key) const {
    auto r = run({"prefs", "get", "--secure", key});
    return r.exitCode == 0 ? r.out.substr(0, r.out.find_last_not_of('\n') + 1) : "(absent)";
  }
  std::string plain(const std::string& key) const {
    auto r = run({"prefs", "get", key});
    return r.exitCode == 0 ? r.out.substr(0, r.out.find_last_not_of('\n') + 1) : "(absent)";
  }

  // Plays the menu through the script's lines (a dump of the screens and a quit are
  // added); the dump's objects by path.
  std::map<std::string, nlohmann::json> play(const std::string& lines) const {
    const fs::path script = home / "script.jsonl";
    const fs::path dump = home / "dump.json";
    // The dump comes half a second after the last given step and before the quit, so it shows the
    // screens as the script left them.
    prefs_test::writeFile(script, lines + "\n{\"after\": 0.5, \"dump\": \"" + dump.string() + "\"}\n{\"quit\": true}\n");
    auto r = run({"--headless", "--seconds", "40", "--seed", "7", "--log-level", "info", "--ui-script", script.string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    log = r.out + r.err;
    std::map<std::string, nlohmann::json> byPath;
    // With exceptions turned off, unreadable text gives a discarded value, which is reported as a
    // test failure with an empty map instead of ending the test by a throw.
    auto doc = nlohmann::json::parse(prefs_test::readFile(dump), nullptr, false);
    if (doc.is_discarded()) {
      ADD_FAILURE() << "no dump of the screens";
      return byPath;
    }
    // Tests look objects up by full path. A path that is not in the dump yields a null entry, and
    // asking that for a field throws, so a misspelt path cannot pass unnoticed.
    for (const auto& o : doc["objects"]) byPath[o["path"].get<std::string>()] = o;
    return byPath;
  }

  prefs_test::TempDir home;
  fs::path content;
  std::string salvo;
  // Mutable because play() is const. It holds the output of the latest play only.
  mutable std::string log;
};

TEST_F(ShopScript, TwoSpeedStepsBoughtInTheShipUpgrades) {
  setSecureInt("ZLATO", 1000);
  const std::string click = R"({"after": 0.3, "click": "MainMenu/Canvas/ShipUpgradesAnimator/SpeedUpgrade/Button"})";
  // The first click waits for the panel to open, the second only 0.3 seconds because the panel is
  // already there.
  auto screen = play(std::string(kOpenShipUpgrades) + "\n" + R"({"after": 2.5, "click": "MainMenu/Canvas/ShipUpgradesAnimator/SpeedUpgrade/Button"})" + "\n" + click);
  // The second step costs 10 more than the first, so 1000 - 200 - 210 leaves 590. The button then
  // shows 220 for the next step.
  EXPECT_EQ(secure("ZLATO"), std::to_string(1000 - 200 - 210));
  EXPECT_EQ(secure("NIVO"), "3");
  EXPECT_EQ(secure("SpeedUpgrade"), "22");
  EXPECT_EQ(secure("NumbOfUpgrades"), "2");
  EXPECT_EQ(screen["MainMenu/Canvas/Gold/ZlatoTxt"].value("text", ""), "590");
  EXPECT_EQ(screen["MainMenu/Canvas/ShipUpgradesAnimator/SpeedUpgrade/Button/UpgradeCost"].value("text", ""), "220");
}

TEST_F(ShopScript, AShipBoughtWithExactlyItsPriceLeavesNoGoldAndSailsNext) {
  // The boundary case: with 3000 stored and a price of 3000, the purchase must go through and
  // leave 0. A check that asked for more than the price would refuse it.
  setSecureInt("ZLATO", 3000);
  auto screen = play(std::string(kOpenShipShop) + "\n" +
                     R"({"after": 2.5, "click": "MainMenu/Canvas/ShipShop/ShopShipAnimator/BuyShipForGold"})" + "\n" + wait(3));
  EXPECT_EQ(secure("ZLATO"), "0");
  EXPECT_EQ(secure("TrenutniBrod"), "greek_scout");
  EXPECT_EQ(secure("greek_scout"), "Otkljucan");
  EXPECT_EQ(screen["MainMenu/Canvas/ShipPanels/ShipStatsAnimator/MyShipName"].value("text", ""), "GREEK SCOUT");
  // The purchase was recorded as the player's first of the counted ships.
  const std::string events = prefs_test::readFile(home / "data" / "analytics.jsonl");
  EXPECT_NE(events.find(R"("event":"1. Ship")"), std::string::npos) << events;
}

TEST_F(ShopScript, ABlackPearlFromTheDesktopStoreArrivesFullyArmedForNoGold) {
  setSecureInt("ZLATO", 500);
  std::string lines = std::string(kOpenShipShop) + "\n" + wait(2.5);
  // Six presses lead from greek_scout to black_pearl, so the count depends on the order of the
  // ships in the shop.
  for (int i = 0; i < 6; ++i) lines += std::string("\n") + kNextShip;  // greek_scout .. black_pearl
  lines += "\n" + std::string(R"({"after": 0.3, "click": "MainMenu/Canvas/ShipShop/ShopShipAnimator/BuyShipForMoney"})");
  // The dialog has to be dumped between opening and confirming it, because the dump that play()
  // adds comes after the confirmation.
  lines += "\n" + std::string(R"({"after": 0.3, "dump": ")" + (home / "dialog.json").string() + R"("})");
  lines += "\n" + std::string(R"({"after": 0.1, "click": "MainMenu/Canvas/PurchaseDialog/Window/ConfirmPurchase"})");
  lines += "\n" + wait(3);
  play(lines);

  const auto dialog = nlohmann::json::parse(prefs_test::readFile(home / "dialog.json"), nullptr, false);
  ASSERT_FALSE(dialog.is_discarded());
  std::string message;
  // This dump is not the one play() indexes by path, so it is searched here. If the object is
  // missing, the message stays empty and the checks below fail.
  for (const auto& o : dialog["objects"])
    if (o["path"] == "MainMenu/Canvas/PurchaseDialog/Window/PurchaseMessage") message = o.value("text", "");
  EXPECT_NE(message.find("NO MONEY IS CHARGED"), std::string::npos) << message;
  EXPECT_NE(message.find("BLACK PEARL"), std::string::npos) << message;

  EXPECT_EQ(secure("black_pearl"), "Otkljucan");
  EXPECT_EQ(secure("TrenutniBrod"), "black_pearl");
  EXPECT_EQ(secure("ZLATO"), "500");
  EXPECT_EQ(secure("SpeedUpgrade"), "54");
  EXPECT_EQ(secure("RotationSpeedUpgrade"), "12");
  EXPECT_EQ(secure("HealthUpgrade"), "280");
  EXPECT_EQ(secure("NumbLongRangeGuns"), "4");
  EXPECT_EQ(secure("NumbLeftShortRangeGuns"), "5");
  EXPECT_EQ(secure("NumbRightShortRangeGuns"), "5");
}

TEST_F(ShopScript, AWatchedVideoPaysAndTheButtonCountsDownAClosedOnePaysNothing) {
  const std::string bonus = R"({"after": 1, "click": "MainMenu/Canvas/RewardVideo/BonusBtn"})";
  // Closed after a second: nothing.
  play(bonus + "\n" + R"({"after": 1, "click": "MainMenu/Canvas/VideoOverlay/ClickCloseAdvert"})" + "\n" + wait(3));
  // The test never sets this value, so "0" and not "(absent)" shows that the game itself stored
  // it.
  EXPECT_EQ(secure("ZLATO"), "0");
  EXPECT_EQ(plain("LastVideoTime"), "");

  // Watched to the end (five seconds), and the coin has landed two seconds later.
  auto screen = play(bonus + "\n" + wait(8));
  const int gold = std::stoi(secure("ZLATO"));
  EXPECT_GE(gold, 100);
  EXPECT_LE(gold, 499);
  // This refers into the map held by screen, so it must not be used once screen is assigned again
  // below.
  const auto& button = screen["MainMenu/Canvas/RewardVideo/BonusBtn"];
  EXPECT_EQ(button.value("interactable", true), false);
  const std::string shown = screen["MainMenu/Canvas/RewardVideo/BonusBtn/Text"].value("text", "");
  // The countdown starts from an hour. The eight-second wait includes the five-second video, so a
  // reading such as 59:57 is typical, and 60:00 is allowed for the first moment.
  EXPECT_TRUE(std::regex_match(shown, std::regex("(59:[0-5][0-9]|60:00)"))) << shown;
  EXPECT_TRUE(std::regex_match(plain("LastVideoTime"), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)"))) << plain("LastVideoTime");

  // Back in the menu later: still counting down, the bonus cannot be taken again.
  screen = play(wait(1.5));
  EXPECT_EQ(screen["MainMenu/Canvas/RewardVideo/BonusBtn"].value("interactable", true), false);
  const std::string later = screen["MainMenu/Canvas/RewardVideo/BonusBtn/Text"].value("text", "");
  // This is a new process, so the countdown must come from the stored time. Minute 58 is allowed
  // because starting the game again takes time too.
  EXPECT_TRUE(std::regex_match(later, std::regex("(59|58):[0-5][0-9]"))) << later;
}

TEST_F(ShopScript, ADamagedProductsFileLeavesTheStoreEmptyAndTheMenuWorking) {
  // A copy of the game's content with a products file cut short.
  const fs::path copy = home / "content";
  fs::copy(content, copy, fs::copy_options::recursive);
  prefs_test::writeFile(copy / "products.json", R"({"products": [ {"id": "nina", )");
  // Later runs take their content from the copy, so the damaged file never touches the content
  // other tests use.
  content = copy;
  setSecureInt("ZLATO", 1000);
  // dying_gull is sold for money too: its button shows no price and cannot be pressed.
  auto screen = play(std::string(kOpenShipShop) + "\n" + wait(2.5) + "\n" + kNextShip);
  // The fallback "?" differs from the expected empty text, so a missing field fails the check. The
  // next line does the same with a fallback of true.
  EXPECT_EQ(screen["MainMenu/Canvas/ShipShop/ShopShipAnimator/BuyShipForMoney/Text"].value("text", "?"), "");
  EXPECT_EQ(screen["MainMenu/Canvas/ShipShop/ShopShipAnimator/BuyShipForMoney"].value("interactable", true), false);
  EXPECT_NE(log.find("products.json: not valid JSON"), std::string::npos) << log;
  EXPECT_EQ(secure("ZLATO"), "1000");
  EXPECT_EQ(secure("dying_gull"), "Zakljucan");
}

}  // namespace
