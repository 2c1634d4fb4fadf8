// The menu's flow on a headless device built from the shipped screen files: the screens and
// their lock, the back key, the way into battle, the bonus draw and the graphics quality.
#include <set>

#include <gmock/gmock.h>

#include "MenuDevice.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"

namespace menu_test {
namespace {

using game::App42Data;
using game::BonusKind;
using game::SecurePlayerPrefs;
namespace keys = game::keys;

// Tests here build a MenuDevice, open the menu, tap buttons by path and step frames, then check
// what is shown, stored or loaded. Stored values that the menu should start with go in before
// open(), while service hooks are set after it, because the MainMenu component exists only from
// then on. Paths start below the MainMenu root. This one is the main screen, and also the prefix
// of its buttons' paths.
constexpr const char* kMain = "Canvas/MenuAnimator";

TEST(MainMenuScreens, TheShippedScreensBuildWithoutAFault) {
  MenuDevice d;
  d.open();
  // The faults are joined into one text so that a failure lists all of them at once.
  std::string all;
  for (const engine::UiFault& f : d.faults) all += f.describe() + "\n";
  EXPECT_TRUE(d.faults.empty()) << all;
}

TEST(MainMenuScreens, AFreshInstallShowsTheDefaultProfile) {
  // Nothing is stored before open(), so every text checked here comes from a default.
  MenuDevice d;
  d.open();
  EXPECT_EQ(d.at("Canvas/Profile/ImeInput").GetComponent<engine::InputField>()->text(), "TAP TO ENTER YOUR NAME");
  EXPECT_EQ(d.text("Canvas/Profile/NivoTxt"), "1");
  EXPECT_EQ(d.text("Canvas/Gold/ZlatoTxt"), "0");
  EXPECT_EQ(d.text("Canvas/ShipPanels/ShipStatsAnimator/MyShipName"), "ETRUSCAN");
  EXPECT_FALSE(d.shown("Canvas/ShipPanels/NavigationUnlockedShipsAnimator")) << "one ship owned: no arrows";
  EXPECT_TRUE(d.shown(kMain));
}

TEST(MainMenuScreens, ATypedNameIsStoredUpperCase) {
  MenuDevice d;
  d.open();
  // The edit runs inside on(), which makes this device the current one for the code that handles
  // the name.
  d.on([&] {
    auto* field = d.at("Canvas/Profile/ImeInput").GetComponent<engine::InputField>();
    field->ActivateInputField();
    // The field already holds the default prompt, and AppendText would add to it, so it is emptied
    // first.
    field->setText("");
    field->AppendText("Jack Sparrow");
    field->Submit();
  });
  EXPECT_EQ(d.on([] { return game::PlayerStats::IME(); }), "JACK SPARROW");
  EXPECT_EQ(d.at("Canvas/Profile/ImeInput").GetComponent<engine::InputField>()->text(), "JACK SPARROW");
}

TEST(MainMenuScreens, EveryButtonIsDeadWhileAScreenChanges) {
  MenuDevice d;
  d.open();
  // click() taps the object's centre on the screen and takes two frames. The second tap therefore
  // goes through the event system while the first change is still running, and it has to be the
  // menu's lock that stops it.
  d.click(std::string(kMain) + "/ClickShop");
  d.click(std::string(kMain) + "/ClickSettings");  // the main buttons are still fading out
  d.seconds(2.5f);
  EXPECT_TRUE(d.shown("Canvas/ShopAnimator"));
  EXPECT_FALSE(d.shown("Canvas/SettingsScreens/SettingsAnimator"));
  EXPECT_FALSE(d.shown(kMain)) << "switched off a second after its exit";
}

// The back key on each screen: quit on the main screen, back anywhere else, nothing while a
// screen changes; the gold shop over another screen closes alone.
struct BackCase {
  const char* name;
  std::vector<const char*> clicks;  // buttons pressed first, each followed by its screen change
  float settle;                     // seconds after the last click before the key
  bool quits;
  // These paths are checked 2.5 seconds after the key, when any change it started has finished.
  std::vector<const char*> shownAfter;
  std::vector<const char*> hiddenAfter;
};

TEST(MainMenuBackKey, ActsByTheScreenThatIsOpen) {
  // The settle time decides what the key meets. In the case during a change, 0.2 seconds is 12
  // frames, so the key is ignored and the shop still opens. From the graphics screen one key leads
  // straight to the main screen, not back to the settings.
  const BackCase cases[] = {
      {"main screen", {}, 0.0f, true, {kMain}, {}},
      {"settings", {"Canvas/MenuAnimator/ClickSettings"}, 2.0f, false, {kMain, "Canvas/ShipPanels/ShipStatsAnimator"},
       {"Canvas/SettingsScreens/SettingsAnimator", "Canvas/BackButtonAnimator"}},
      {"graphics under settings",
       {"Canvas/MenuAnimator/ClickSettings", "Canvas/SettingsScreens/SettingsAnimator/ClickSettingsGraphics"}, 2.5f, false,
       {kMain}, {"Canvas/SettingsScreens/SettingsGraphicsAnimator"}},
      {"during a screen change", {"Canvas/MenuAnimator/ClickShop"}, 0.2f, false, {"Canvas/ShopAnimator"}, {kMain}},
      {"gold shop over the shop", {"Canvas/MenuAnimator/ClickShop", "Canvas/ShopAnimator/CallBuyGold"}, 1.5f, false,
       {"Canvas/ShopAnimator", "Canvas/BackButtonAnimator"}, {"GoldShop", kMain}},
  };
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.name);
    MenuDevice d;
    d.open();
    // A stand-in gold shop: the store's panel comes with the shop.
    d.on([&] {
      GameObject& gold = d.at("Canvas").CreateChild("GoldShop");
      // The panel starts inactive, as a closed shop, and is handed to the menu through its public
      // field.
      gold.SetActive(false);
      d.mainMenu().BuyGoldAnimator = gold;
      d.mainMenu().services.storeReady = [] { return true; };
    });
    for (std::size_t i = 0; i < c.clicks.size(); ++i) {
      d.click(c.clicks[i]);
      // Between clicks the full 2.5 seconds pass, since a button pressed during a change would do
      // nothing. Only the last click is followed by the case's own settle time.
      d.seconds(i + 1 < c.clicks.size() ? 2.5f : c.settle);
    }
    d.backKey();
    d.seconds(2.5f);
    EXPECT_EQ(d.quit(), c.quits);
    for (const char* p : c.shownAfter) EXPECT_TRUE(d.shown(p)) << p;
    for (const char* p : c.hiddenAfter) EXPECT_FALSE(d.shown(p)) << p;
  }
}

TEST(MainMenuBackKey, EscapeWhileTypingTheNameOnlyEndsTheEdit) {
  MenuDevice d;
  d.open();
  d.click("Canvas/Profile/ImeInput");
  // Without focus the first back key would reach the main screen and quit, so the rest of the test
  // depends on this.
  ASSERT_TRUE(d.on([&] { return d.at("Canvas/Profile/ImeInput").GetComponent<engine::InputField>()->isFocused(); }));
  d.backKey();
  EXPECT_FALSE(d.quit());
  d.backKey();
  EXPECT_TRUE(d.quit()) << "the next back key on the main screen quits";
}

TEST(MainMenuBackKey, ClickQuitQuitsAtOnce) {
  MenuDevice d;
  d.open();
  // No time is stepped beyond the two frames of the tap, so the request cannot wait for an exit
  // animation.
  d.click(std::string(kMain) + "/ClickQuit");
  EXPECT_TRUE(d.quit());
}

// Which scene or screen the battle button leads to.
struct EntryCase {
  const char* name;
  // The MenuDevice registers a recorder for each of these names, and a name left out is a scene
  // the build lacks.
  std::vector<std::string> scenes;   // the scenes this build has
  int tutorial;                      // the plain key "Tutorial"
  std::vector<const char*> owned;    // ships owned
  // An empty string stands for a player who is not signed in.
  const char* nameId;                // the account's display-name document
  bool videoReady;
  const char* mode;                  // the mode button pressed
  // Empty when a screen is shown instead, or when the mode is not available and only a message
  // appears.
  std::vector<std::string> loaded;   // scenes loaded
  const char* shown;                 // a screen shown instead, or null
};

TEST(MainMenuBattleEntry, GoesThroughTheTutorialTopTenOrVideoFirst) {
  // The cases fix the order of the detours. The tutorial comes first, but only if the build has
  // it, it is not done and no ship other than an armyship is owned. Then comes the top ten for a
  // signed-in player, which wins even though that case also has a video ready, and then the bonus
  // video. With none of these the chosen mode loads directly.
  const EntryCase cases[] = {
      {"fresh install, no tutorial in this build", {"BattleMap"}, 0, {}, "", false, "ClickDeathMatch", {"BattleMap"}, nullptr},
      {"fresh install", {"BattleMap", "Tutorial"}, 0, {}, "", false, "ClickDeathMatch", {"Tutorial"}, nullptr},
      {"only armyships owned", {"BattleMap", "Tutorial"}, 0, {"armyship", "armyship3"}, "", false, "ClickDeathMatch",
       {"Tutorial"}, nullptr},
      {"a real ship owned", {"BattleMap", "Tutorial"}, 0, {"nina"}, "", false, "ClickDeathMatch", {"BattleMap"}, nullptr},
      {"tutorial done, team battle", {"BattleMap", "TeamBattle", "Tutorial"}, 1, {}, "", false, "ClickTeamBattle",
       {"TeamBattle"}, nullptr},
      {"team battle not in this build", {"BattleMap"}, 1, {}, "", false, "ClickTeamBattle", {}, nullptr},
      {"signed in: the top ten first", {"BattleMap", "Tutorial"}, 1, {}, "doc-17", true, "ClickDeathMatch", {},
       "Canvas/TopTen/YearlyTop10"},
      {"video ready: the bonus screen first", {"BattleMap", "Tutorial"}, 1, {}, "", true, "ClickDeathMatch", {},
       "Canvas/Bonuses/BonusVideoAnimator"},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    MenuDevice d(c.scenes);
    // The player's state is stored before open(), so the menu starts with it already in place.
    d.on([&] {
      SecurePlayerPrefs::Set(keys::Tutorial, c.tutorial);
      for (const char* ship : c.owned) SecurePlayerPrefs::Set(keys::shipOwnership(ship), keys::OTKLJUCAN);
      game::PlayerStats::setMY_NAME_ID(c.nameId);
    });
    d.open();
    // The hook reads the case by reference, which holds because the table outlives the device of
    // this round.
    d.mainMenu().services.videoReady = [&] { return c.videoReady; };
    d.click(std::string(kMain) + "/ClickBattle");
    d.seconds(2.0f);
    // A new player with a tutorial goes there from the battle button; the others choose.
    if (d.loaded.empty()) {
      d.click(std::string("Canvas/ChoseBattleAnimator/") + c.mode);
      d.seconds(2.5f);
    }
    if (c.shown) {
      EXPECT_TRUE(d.shown(c.shown));
      EXPECT_TRUE(d.loaded.empty());
      continue;
    }
    // The mode is turned into a std::string because comparing two char pointers would compare
    // addresses, not text.
    if (std::string(c.mode) == "ClickTeamBattle" && c.loaded.empty()) {
      EXPECT_TRUE(d.loaded.empty());
      EXPECT_THAT(d.text("Canvas/InfoTxt"), ::testing::HasSubstr("not available"));
      continue;
    }
    // The whole list is compared, so a second scene loaded after the right one fails too.
    EXPECT_EQ(d.loaded, c.loaded);
  }
}

TEST(MainMenuBonus, TheDrawSkipsEveryKindAlreadyHeld) {
  struct Held {
    BonusKind random, yearly, monthly;
    std::set<int> candidates;
  };
  // ShipSpeed is number 0, so holding it leaves 1 to 8. Three different kinds held leave six
  // candidates, without 0, 4 and 8. Health held in two slots takes away only number 2.
  const Held cases[] = {
      {BonusKind::None, BonusKind::None, BonusKind::None, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {BonusKind::None, BonusKind::ShipSpeed, BonusKind::None, {1, 2, 3, 4, 5, 6, 7, 8}},
      {BonusKind::DeckRange, BonusKind::ShipSpeed, BonusKind::BroadsideReload, {1, 2, 3, 5, 6, 7}},
      {BonusKind::Health, BonusKind::Health, BonusKind::None, {0, 1, 3, 4, 5, 6, 7, 8}},
  };
  // One device serves all cases, because each case overwrites all three bonus slots before it
  // draws.
  MenuDevice d;
  d.open();
  for (const Held& c : cases) {
    std::set<int> drawn;
    d.on([&] {
      App42Data::BONUS() = c.random;
      App42Data::BONUS_YEARLY() = c.yearly;
      App42Data::BONUS_MONTHLY() = c.monthly;
      // With an even draw from nine kinds, the chance that a given one is missing after 400 draws
      // is (8/9)^400, far below one in a billion billion, so the exact comparison of sets is
      // stable.
      for (int i = 0; i < 400; ++i) drawn.insert(static_cast<int>(d.mainMenu().getBonusNumber()));
    });
    EXPECT_EQ(drawn, c.candidates) << "every candidate comes up, nothing held does";
  }
}

TEST(MainMenuBonus, AWatchedVideoDrawsABonusAndShowsIt) {
  MenuDevice d;
  d.open();
  bool completed = true;
  d.mainMenu().services.showRewardedVideo = [&](std::function<void(bool, std::string)> closed) {
    closed(completed, "desktop");
  };
  // This has to follow open(), because a menu start clears all three bonuses.
  d.on([] { App42Data::BONUS_YEARLY() = BonusKind::ShipSpeed; });
  d.click(std::string(kMain) + "/ClickBonusVideo");
  d.frames(2);
  const BonusKind kind = d.on([] { return App42Data::BONUS(); });
  ASSERT_NE(kind, BonusKind::None);
  EXPECT_NE(kind, BonusKind::ShipSpeed);
  const std::string window = "Canvas/Bonuses/BonusVideoSmallAnimator/";
  EXPECT_TRUE(d.shown(window + std::to_string(static_cast<int>(kind))));
  // The window has one child for each kind, named by its number, and only the drawn one may be
  // visible.
  for (int k = 0; k <= 8; ++k)
    if (k != static_cast<int>(kind)) EXPECT_FALSE(d.shown(window + std::to_string(k)));
  EXPECT_FALSE(d.at(window + "ClickCloseSmallBonusWindow").GetComponent<engine::Button>()->interactable())
      << "the window's button waits a second";
  // 1.2 seconds are 72 frames, just past the second for which the button refuses taps.
  d.seconds(1.2f);
  d.click(window + "ClickCloseSmallBonusWindow");
  d.seconds(1.2f);
  EXPECT_FALSE(d.shown("Canvas/Bonuses/BonusVideoSmallAnimator"));
}

TEST(MainMenuBonus, EveryMenuStartClearsTheBonuses) {
  MenuDevice d;
  // The values are set before the menu is loaded, so what is read afterwards shows the effect of
  // the menu's start.
  d.on([] {
    App42Data::BONUS() = BonusKind::DeckDamage;
    App42Data::BONUS_YEARLY() = BonusKind::Health;
    App42Data::BONUS_MONTHLY() = BonusKind::ShipSpeed;
    App42Data::IS_CREATE_ROOM() = true;
  });
  d.open();
  d.on([] {
    EXPECT_EQ(App42Data::BONUS(), BonusKind::None);
    EXPECT_EQ(App42Data::BONUS_YEARLY(), BonusKind::None);
    EXPECT_EQ(App42Data::BONUS_MONTHLY(), BonusKind::None);
    EXPECT_FALSE(App42Data::IS_CREATE_ROOM());
  });
}

TEST(MainMenuGraphics, EachQualityButtonSetsTheLevelTheSeaAndTheStoredValue) {
  struct Case {
    const char* button;
    int level;
    engine::WaterLook water;
    bool expensive;
  };
  // Medium and High share the water look and the expensive changes, so only the level tells them
  // apart.
  const Case cases[] = {{"Low", 1, engine::WaterLook::Simple, false},
                        {"Medium", 2, engine::WaterLook::Reflective, true},
                        {"High", 3, engine::WaterLook::Reflective, true}};
  MenuDevice d;
  d.open();
  d.click(std::string(kMain) + "/ClickSettings");
  d.seconds(2.0f);
  d.click("Canvas/SettingsScreens/SettingsAnimator/ClickSettingsGraphics");
  d.seconds(2.5f);
  // The graphics screen stays open, so each button is pressed with the previous choice still in
  // effect, and the old highlight must go.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    d.click(std::string("Canvas/SettingsScreens/SettingsGraphicsAnimator/") + c.button + "/Button");
    auto& q = engine::QualitySettings::of(d.device);
    EXPECT_EQ(q.GetQualityLevel(), c.level);
    EXPECT_EQ(q.water(), c.water);
    EXPECT_EQ(q.expensiveChangesApplied(), c.expensive);
    EXPECT_EQ(d.on([] { return SecurePlayerPrefs::Get(keys::Quality); }), c.level);
    for (const char* other : {"Low", "Medium", "High"}) {
      engine::Color colour =
          d.at(std::string("Canvas/SettingsScreens/SettingsGraphicsAnimator/") + other + "/Button").GetComponent<engine::Image>()->color();
      // White marks a button that is not chosen. After Medium, Low and High must be white and
      // Medium must not, so both sides of the comparison flip together.
      EXPECT_EQ(colour == engine::Color::white(), std::string(other) != c.button) << other;
    }
  }
}

TEST(MainMenuUpdate, TheUpdatePromptLocksTheMenuForGood) {
  MenuDevice d;
  d.open();
  // The prompt is raised by a direct call, with no server answer involved.
  d.on([&] { d.mainMenu().CallUpdateYourGame(); });
  d.seconds(3.0f);
  // Both ways out are tried, a button and the back key. Neither may open a screen or quit, and the
  // main screen stays visible with the prompt.
  d.click(std::string(kMain) + "/ClickSettings");
  d.backKey();
  d.seconds(2.5f);
  EXPECT_TRUE(d.shown(kMain));
  EXPECT_TRUE(d.shown("Canvas/UpdateAnimator"));
  EXPECT_FALSE(d.shown("Canvas/SettingsScreens/SettingsAnimator"));
  EXPECT_FALSE(d.quit());
  // The prompt's own button still works under the lock, and it opens the store page exactly once.
  d.click("Canvas/UpdateAnimator/ClickUpdate");
  EXPECT_THAT(engine::Application::of(d.device).openedUrls(), ::testing::ElementsAre(game::MainMenu::kStorePage));
}

}  // namespace
}  // namespace menu_test
