// The ship catalogue on a menu device: lists, the current ship, browsing, gold purchases.
#include <gtest/gtest.h>

#include "unit/economy/MenuDevice.h"

namespace {

using namespace economy_test;
using game::SecurePlayerPrefs;
namespace keys = game::keys;

// Drives the ship catalogue through a fresh MenuDevice in each test. Where a saved state is needed
// it is written before build(), because loading the menu is what fills the owned and for-sale
// lists and picks the current ship. Clicks and reads of the stored state run inside menu.on.
// Results are checked both in that state and in the widgets, so a change that updates one without
// the other shows up.
TEST(ShipStats, AFreshPlayerOwnsTheStarterAndCanBuyTheOtherFourteen) {
  MenuDevice menu;
  menu.build();
  auto& stats = menu.stats();
  EXPECT_EQ(stats.UnlockedShips, std::vector<std::string>{"Etruscan"});
  EXPECT_EQ(stats.lockedShips.size(), 14u);
  EXPECT_EQ(menu.on([] { return game::ShipStats::TrenutniBrod(); }), "Etruscan");
  EXPECT_EQ(menu.textAt("MyShipName"), "ETRUSCAN");
  EXPECT_EQ(menu.textAt("MaxSpeed"), "MAX <b><color=navy>38</color></b> Km/h");
  EXPECT_EQ(menu.textAt("MaxRotationsSpeed"), "MAX <b><color=navy>8</color></b> Deg/s");
  EXPECT_EQ(menu.textAt("MaxHealth"), "MAX <b><color=navy>120</color></b> HP");
  EXPECT_EQ(menu.textAt("MaxLongRangeGuns"), "GUNS <b><color=navy>2</color></b>");
  EXPECT_EQ(menu.textAt("MaxShortRangeGuns"), "GUNS <b><color=navy>6</color></b>");
  EXPECT_EQ(menu.textAt("GunStatsButtons/ShortRange/Button/Text"), "6");
  EXPECT_EQ(menu.textAt("ShipStatsButtons/Health/Button/Text"), "100 Hp");
}

// The stored choice does not survive a load: "nina" is saved as the current ship, yet after
// build() the last entry of UnlockedShips, "empress", has replaced it.
TEST(ShipStats, EveryMenuLoadSailsTheLastOwnedShipInCatalogueOrder) {
  MenuDevice menu;
  menu.on([] {
    game::ShipStats::Unlock("nina");
    game::ShipStats::Unlock("empress");
    game::ShipStats::setTrenutniBrod("nina");  // chosen before the battle
  });
  menu.build();
  EXPECT_EQ(menu.stats().UnlockedShips, (std::vector<std::string>{"Etruscan", "nina", "empress"}));
  EXPECT_EQ(menu.on([] { return game::ShipStats::TrenutniBrod(); }), "empress");
  EXPECT_EQ(menu.textAt("MyShipName"), "EMPRESS");

  // Choosing among owned ships wraps both ways.
  struct Step { bool next; const char* current; };
  // Each step starts where the one before ended. From "empress", the last, next wraps to
  // "Etruscan" and then reaches "nina"; previous returns to "Etruscan" and then wraps back to
  // "empress".
  for (Step s : {Step{true, "Etruscan"}, Step{true, "nina"}, Step{false, "Etruscan"}, Step{false, "empress"}}) {
    menu.on([&] { s.next ? menu.stats().ClickNextUnlockedShip() : menu.stats().ClickPreviousUnlockedShip(); });
    EXPECT_EQ(menu.on([] { return game::ShipStats::TrenutniBrod(); }), s.current);
  }
}

TEST(ShipStats, BrowsingShipsForSaleWrapsAndLaysOutTheBuyButtons) {
  MenuDevice menu;
  menu.build();
  // Money prices come from the store. Without it the price text stays empty and the money button
  // cannot be pressed, so the dollar checks below depend on its setup.
  menu.frames(1);  // the store is ready
  auto& stats = menu.stats();
  menu.on([&] { stats.ShowLockedShips(); });
  EXPECT_EQ(stats.CurrentLockedShipName, "greek_scout");
  EXPECT_FALSE(menu.shown("BuyShipForMoney"));  // gold only
  EXPECT_EQ(menu.textAt("ShipsPrice"), "3000");

  struct Step { bool next; const char* ship; bool forMoney; const char* price; };
  // The steps form one walk that begins at "greek_scout", so their order matters. A null price
  // marks a ship sold for gold only, which has no money text to compare.
  const Step steps[] = {
      {false, "armyship5", true, "$7.49"},  // before the first: the last
      {true, "greek_scout", false, nullptr},  // past the last: the first
      {true, "dying_gull", true, "$1.99"},
      {true, "chinese_junk", false, nullptr},
  };
  for (const Step& s : steps) {
    menu.on([&] { s.next ? stats.ClickNextLockedShip() : stats.ClickPreviousLockedShip(); });
    EXPECT_EQ(stats.CurrentLockedShipName, s.ship);
    // The name kept for buying and the ship on display must agree, or a click would buy something
    // other than what the player sees.
    EXPECT_EQ(stats.shownShip(), s.ship);
    EXPECT_EQ(menu.shown("BuyShipForMoney"), s.forMoney) << s.ship;
    // Comparing a string with a null pointer would be undefined, so gold-only ships skip these
    // checks.
    if (s.price) {
      EXPECT_EQ(menu.textAt("BuyShipForMoney/Text"), s.price);
      EXPECT_TRUE(menu.at("BuyShipForMoney").GetComponent<engine::Button>()->interactable());
    }
    const auto gold = engine::RectTransform::Of(menu.at("BuyShipForGold")).anchoredPosition();
    // The gold button has two places: SalePosition when the money button is shown with it,
    // NotForSalePosition when it stands alone.
    EXPECT_EQ(gold.x, s.forMoney ? stats.SalePosition.x : stats.NotForSalePosition.x) << s.ship;
  }
}

// The lower edge of the price check: 3000 gold for a ship that costs 3000 must be enough and leave
// 0.
TEST(ShipStats, ExactlyThePriceBuysTheShipMakesItCurrentAndLeavesNoGold) {
  MenuDevice menu;
  menu.setGold(3000);
  // 25 differs from the base speed of 20, so a purchase that reset the upgrades would be noticed.
  menu.on([] { SecurePlayerPrefs::Set(keys::SpeedUpgrade, 25.0f); });
  menu.build();
  auto& stats = menu.stats();
  menu.on([&] {
    stats.ShowLockedShips();
    stats.ClickBuyShip();
  });
  EXPECT_EQ(menu.gold(), 0);
  menu.on([] {
    EXPECT_EQ(game::ShipStats::TrenutniBrod(), "greek_scout");
    EXPECT_TRUE(game::ShipStats::IsUnlocked("greek_scout"));
    // Upgrades belong to the player and come along.
    EXPECT_FLOAT_EQ(SecurePlayerPrefs::Get(keys::SpeedUpgrade), 25.0f);
  });
  EXPECT_EQ(stats.UnlockedShips, (std::vector<std::string>{"Etruscan", "greek_scout"}));
  EXPECT_EQ(stats.lockedShips.size(), 13u);
  EXPECT_EQ(menu.calls.back, 1);
  EXPECT_EQ(menu.textAt("MyShipName"), "GREEK SCOUT");
  // The first of the five counted ships: "1. Ship".
  const std::string events = readFile(menu.analyticsFile);
  EXPECT_NE(events.find(R"("event":"1. Ship")"), std::string::npos) << events;
  EXPECT_NE(events.find(R"("data":{"ShipsName":"greek_scout"})"), std::string::npos) << events;
}

// One gold below the price of 3000. The refusal has to be complete: gold, ownership and current
// ship stay as they were, and no event is written.
TEST(ShipStats, ShortOfGoldTheShipStaysForSaleAndTheGoldShopOpens) {
  MenuDevice menu;
  menu.setGold(2999);
  menu.build();
  menu.on([&] {
    menu.stats().ShowLockedShips();
    menu.stats().ClickBuyShip();
    EXPECT_FALSE(game::ShipStats::IsUnlocked("greek_scout"));
    EXPECT_EQ(game::ShipStats::TrenutniBrod(), "Etruscan");
  });
  EXPECT_EQ(menu.gold(), 2999);
  EXPECT_EQ(menu.calls.goldShop, 1);
  EXPECT_TRUE(readFile(menu.analyticsFile).empty());
}

// Only greek_scout, chinese_junk, nina, hms_surprise and black_pearl count. With nina, black_pearl
// and armyship owned the answer is "2. Ship", because armyship is not among them.
TEST(ShipStats, TheShipEventCountsFiveNamedShipsOwned) {
  struct Case { std::vector<const char*> owned; const char* event; };
  const Case cases[] = {
      {{"rotterdam"}, "5. Ship"},  // none of the five: "5. Ship" too
      {{"nina"}, "1. Ship"},
      {{"nina", "black_pearl", "armyship"}, "2. Ship"},
      {{"greek_scout", "chinese_junk", "nina", "hms_surprise"}, "4. Ship"},
      {{"greek_scout", "chinese_junk", "nina", "hms_surprise", "black_pearl"}, "5. Ship"},
  };
  for (const Case& c : cases) {
    // A new device for each case keeps ships unlocked by the previous case out of the count. No
    // build() is needed, since the name is worked out from the stored ownership.
    MenuDevice menu;
    menu.on([&] {
      for (const char* id : c.owned) game::ShipStats::Unlock(id);
      EXPECT_EQ(game::ShipStats::customEventName(), c.event) << c.owned.size();
    });
  }
}

TEST(ShipStats, BuyingTheLastShipForSaleClosesTheShipShop) {
  MenuDevice menu;
  menu.on([] {
    for (auto id : game::keys::kOwnableShips)
      if (id != "rotterdam") game::ShipStats::Unlock(id);
  });
  // Exactly the price of "rotterdam", the one ship left for sale, as the balance of 0 after the
  // purchase shows.
  menu.setGold(150000);
  menu.build();
  EXPECT_TRUE(menu.at("ShopShips").GetComponent<engine::Button>()->interactable());
  menu.on([&] {
    menu.stats().ShowLockedShips();
    EXPECT_EQ(menu.stats().CurrentLockedShipName, "rotterdam");
    menu.stats().ClickBuyShip();
    EXPECT_TRUE(game::ShipStats::IsUnlocked("rotterdam"));
  });
  EXPECT_EQ(menu.gold(), 0);
  EXPECT_TRUE(menu.stats().lockedShips.empty());
  EXPECT_FALSE(menu.at("ShopShips").GetComponent<engine::Button>()->interactable());
  // A later load keeps it closed.
  menu.on([&] { menu.stats().setupLockedAndUnlockedShipsList(); });
  EXPECT_FALSE(menu.at("ShopShips").GetComponent<engine::Button>()->interactable());
}

// The mark is compared as a whole and by case: "Otkljucan" makes armyship owned, while "otkljucan"
// and "0" count as not owned even though a value is stored.
TEST(ShipStats, OwnershipIsOnlyTheExactOwnedMark) {
  MenuDevice menu;
  menu.on([] {
    SecurePlayerPrefs::SetString("nina", "0");  // another device's "not owned"
    SecurePlayerPrefs::SetString("empress", "otkljucan");
    SecurePlayerPrefs::SetString("armyship", "Otkljucan");
  });
  menu.build();
  EXPECT_EQ(menu.stats().UnlockedShips, (std::vector<std::string>{"Etruscan", "armyship"}));
}

}  // namespace
