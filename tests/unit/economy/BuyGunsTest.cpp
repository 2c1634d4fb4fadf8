// The gun shop on a menu device: row maxima from the current ship, prices, purchases.
#include <gtest/gtest.h>

#include "unit/economy/MenuDevice.h"

namespace {

using namespace economy_test;
using game::SecurePlayerPrefs;
namespace keys = game::keys;

// Scans the full kMarks range rather than the ship's maximum, so a mark left on beyond the end of
// the row would be counted too. shown() adds 0 or 1.
int filledMarks(MenuDevice& menu, const std::string& row) {
  int n = 0;
  for (int i = 0; i < game::BuyGuns::kMarks; ++i) n += menu.shown("ShopGuns/" + row + "/UpgradeFieldsFull/" + std::to_string(i));
  return n;
}
// Added to filledMarks() this gives the length of the row. The spelling "Emty" is the widget's
// name and has to match strip() in MenuDevice.h.
int emptyMarks(MenuDevice& menu, const std::string& row) {
  int n = 0;
  for (int i = 0; i < game::BuyGuns::kMarks; ++i) n += menu.shown("ShopGuns/" + row + "/UpgradeFieldsEmty/" + std::to_string(i));
  return n;
}

TEST(BuyGuns, FreshPlayerOnALargerShipSeesTheDefaultGunsAndTheirPrices) {
  MenuDevice menu;
  menu.on([] { game::ShipStats::Unlock("black_pearl"); });  // 4 deck guns, 10 on the broadsides
  // The ship is unlocked before the menu wakes, so the first frames already lay the rows out for
  // it.
  menu.build();
  // No gun counts are stored, so the defaults show: 2 of 4 deck guns and, with the 10 broadside
  // guns split over two sides, 3 of 5 on a side.
  EXPECT_EQ(filledMarks(menu, "ShopLongRange"), 2);
  EXPECT_EQ(emptyMarks(menu, "ShopLongRange"), 2);
  // The next gun costs the guns already carried times the unit price: with 2 on deck that is 2
  // units, with 3 on a side 3 units.
  EXPECT_EQ(menu.textAt("ShopGuns/ShopLongRange/Button/UpgradeCost"), std::to_string(2 * menu.guns().LongRangePrice));
  for (const char* side : {"ShopSRLeft", "ShopSRRight"}) {
    EXPECT_EQ(filledMarks(menu, side), 3) << side;
    EXPECT_EQ(emptyMarks(menu, side), 2) << side;
    EXPECT_EQ(menu.textAt(std::string("ShopGuns/") + side + "/Button/UpgradeCost"),
              std::to_string(3 * menu.guns().ShortRangePrice));
    EXPECT_FALSE(menu.shown(std::string("ShopGuns/") + side + "/Max"));
  }
}

TEST(BuyGuns, EachGunCostsTheGunsCarriedTimesTheUnitUntilTheRowIsFull) {
  MenuDevice menu;
  menu.on([] { game::ShipStats::Unlock("black_pearl"); });
  menu.setGold(100000);
  menu.build();
  const int unit = menu.guns().LongRangePrice;
  menu.on([&] {
    menu.guns().ClickBuyLongRange();  // the third costs 2 units
    menu.guns().ClickBuyLongRange();  // the fourth 3
    menu.guns().ClickBuyLongRange();  // the ship has no fifth
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::NumbLongRangeGuns), 4);
  });
  // Two purchases at 2 and 3 units make 5 units. The third click must take nothing, since the row
  // was already full at 4.
  EXPECT_EQ(menu.gold(), 100000 - 2 * unit - 3 * unit);
  // A full row swaps its buy button for the Max label.
  EXPECT_TRUE(menu.shown("ShopGuns/ShopLongRange/Max"));
  EXPECT_FALSE(menu.shown("ShopGuns/ShopLongRange/Button"));
  EXPECT_EQ(filledMarks(menu, "ShopLongRange"), 4);

  // A broadside purchase refreshes both sides; the other side keeps its count.
  menu.on([&] { menu.guns().ClickBuySrRight(); });
  // The right side goes from 3 to 4, so its next price is 4 units; the left stays at 3 guns and 3
  // units.
  menu.on([] {
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::NumbRightShortRangeGuns), 4);
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::NumbLeftShortRangeGuns), 3);
  });
  EXPECT_EQ(menu.textAt("ShopGuns/ShopSRRight/Button/UpgradeCost"), std::to_string(4 * menu.guns().ShortRangePrice));
  EXPECT_EQ(menu.textAt("ShopGuns/ShopSRLeft/Button/UpgradeCost"), std::to_string(3 * menu.guns().ShortRangePrice));
  // Two deck guns and one broadside gun sounded; the click on the full row did not.
  EXPECT_EQ(menu.calls.buys, 3);
}

TEST(BuyGuns, CountsAboveASmallerShipsMaximumAreKeptAndShowMax) {
  MenuDevice menu;
  menu.on([] {
    // 5 and 7 lie above what the starter ship carries. The marks must stop at the ship's own 2 and
    // 3 while the stored counts stay untouched.
    SecurePlayerPrefs::Set(keys::NumbLongRangeGuns, 5);
    SecurePlayerPrefs::Set(keys::NumbLeftShortRangeGuns, 7);
  });
  menu.setGold(100000);
  menu.build();  // the starter ship: 2 deck guns, 3 a side
  EXPECT_TRUE(menu.shown("ShopGuns/ShopLongRange/Max"));
  EXPECT_EQ(filledMarks(menu, "ShopLongRange"), 2);
  EXPECT_EQ(filledMarks(menu, "ShopSRLeft"), 3);
  EXPECT_TRUE(menu.shown("ShopGuns/ShopSRRight/Max"));  // the default 3 fills the side
  menu.on([&] {
    menu.guns().ClickBuyLongRange();
    // The refused click must not cut the stored 5 down to the ship's 2 either.
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::NumbLongRangeGuns), 5);
  });
  EXPECT_EQ(menu.gold(), 100000);
}

TEST(BuyGuns, ShortOfGoldNothingChangesAndTheGoldShopOpens) {
  MenuDevice menu;
  menu.on([] { game::ShipStats::Unlock("black_pearl"); });
  // The third deck gun costs two units, and the test needs 1999 to fall short of that, which holds
  // while LongRangePrice is at least 1000.
  menu.setGold(1999);
  menu.build();
  menu.on([&] {
    menu.guns().ClickBuyLongRange();
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::NumbLongRangeGuns), 2);
  });
  EXPECT_EQ(menu.gold(), 1999);
  // The count goes up through the CallBuyGold link, which MenuDevice answers with a counter in
  // place of a real gold shop.
  EXPECT_EQ(menu.calls.goldShop, 1);
}

}  // namespace

namespace {

TEST(BuyGuns, ChangingToASmallerShipShortensTheRows) {
  MenuDevice menu;
  menu.on([] { game::ShipStats::Unlock("black_pearl"); });
  menu.build();
  // Filled plus empty marks measure the length of the row whatever has been bought, so the sum
  // follows the ship alone: 4 here, 2 after the change.
  EXPECT_EQ(filledMarks(menu, "ShopLongRange") + emptyMarks(menu, "ShopLongRange"), 4);
  menu.on([&] { menu.stats().ClickPreviousUnlockedShip(); });  // the starter: two deck guns, three a side
  EXPECT_EQ(menu.stats().shownShip(), "Etruscan");
  EXPECT_EQ(filledMarks(menu, "ShopLongRange") + emptyMarks(menu, "ShopLongRange"), 2);
  EXPECT_EQ(filledMarks(menu, "ShopSRLeft") + emptyMarks(menu, "ShopSRLeft"), 3);
  // The upgrade strips follow the ship's ceilings the same way: 8 deg/s is six turning steps.
  int turning = 0;
  // A step within the ship's ceiling shows either its filled or its empty mark, so the sum over
  // both strips counts the visible steps.
  for (int i = 0; i < game::Upgrade::kSteps; ++i)
    turning += menu.shown("ShipUpgrades/RotationSpeedUpgrade/UpgradeFieldsEmty/" + std::to_string(i)) +
               menu.shown("ShipUpgrades/RotationSpeedUpgrade/UpgradeFieldsFull/" + std::to_string(i));
  EXPECT_EQ(turning, 6);
}

}  // namespace
