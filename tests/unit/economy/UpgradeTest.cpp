// The upgrade controls on a menu device: what a purchase stores, costs and shows.
#include <gtest/gtest.h>

#include "unit/economy/MenuDevice.h"

namespace {

using namespace economy_test;
using game::SecurePlayerPrefs;
namespace keys = game::keys;

// Finds each control by its stored key and calls ClickUpgrade on it. A successful click takes the
// price from the gold, moves the stored figure one step and adds one to both NumbOfUpgrades and
// the level, which starts at 1. The price is shared by all figures, 200 plus 10 for each upgrade
// bought so far, so buying one changes the label on the others. Stored values are set before
// build(), because the controls show what they find there.
TEST(Upgrade, TwoSpeedStepsCostTwoHundredThenTwoHundredTenAndRaiseTheLevel) {
  MenuDevice menu;
  menu.setGold(1000);
  menu.build();
  menu.on([&] {
    menu.upgrade("SpeedUpgrade")->ClickUpgrade();
    menu.upgrade("SpeedUpgrade")->ClickUpgrade();
    EXPECT_EQ(game::PlayerStats::ZLATO(), 1000 - 200 - 210);
    EXPECT_EQ(game::PlayerStats::NIVO(), 3);
    EXPECT_FLOAT_EQ(SecurePlayerPrefs::Get(keys::SpeedUpgrade), 22.0f);
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::NumbOfUpgrades), 2);
  });
  EXPECT_EQ(menu.calls.buys, 2);
  // Every open control follows the purchase: the next step of any figure costs 220.
  EXPECT_EQ(menu.textAt("ShipUpgrades/LongRangeDamage/Button/UpgradeCost"), "220");
  EXPECT_EQ(menu.textAt("ShipUpgrades/SpeedUpgrade/Value"), "22");
  // Marks are numbered from 0. Speed went from 20 to 22 in steps of 1, so marks 0 and 1 are full
  // and mark 2 is the first empty one.
  EXPECT_TRUE(menu.shown("ShipUpgrades/SpeedUpgrade/UpgradeFieldsFull/1"));
  EXPECT_FALSE(menu.shown("ShipUpgrades/SpeedUpgrade/UpgradeFieldsFull/2"));
  EXPECT_TRUE(menu.shown("ShipUpgrades/SpeedUpgrade/UpgradeFieldsEmty/2"));
  // The ship panel shows the bought speed.
  EXPECT_EQ(menu.textAt("ShipStatsButtons/Speed/Button/Text"), "22 Km/h");
}

TEST(Upgrade, TheTenthUpgradeCostsTwoHundredNinetyWhicheverFiguresCameBefore) {
  MenuDevice menu;
  menu.setGold(100000);
  menu.build();
  // Nine different figures, one click each. The next price is 200 + 9 * 10 = 290 for a figure
  // bought before as well as for a new one.
  const char* order[] = {"LongRangeDamage", "ShortRangeRange", "RotationSpeedUpgrade", "HealthUpgrade", "ShortRangeRof",
                         "LongRangeRange",  "SpeedUpgrade",    "ShortRangeDamage",     "LongRangeRof"};
  menu.on([&] {
    for (const char* key : order) menu.upgrade(key)->ClickUpgrade();
    EXPECT_EQ(menu.upgrade("SpeedUpgrade")->calculateCurentUpgradeCost(), 290);
    const int before = game::PlayerStats::ZLATO();
    menu.upgrade("LongRangeDamage")->ClickUpgrade();
    EXPECT_EQ(before - game::PlayerStats::ZLATO(), 290);
    // The level is one more than the number of upgrades: ten bought, level 11.
    EXPECT_EQ(game::PlayerStats::NIVO(), 11);
  });
}

TEST(Upgrade, StepsLandOnTheirTenthsAndStopAtTheCeiling) {
  struct Case {
    const char* key;
    float stored;
    float after;
    const char* shown;  // the row's value after the purchase
    bool max;           // the ceiling is reached: "Max" shown, no price button
  };
  // Reload figures are stored as negative numbers and shown without the sign. -5.1 + 0.1 is not
  // exactly -5 in float, so the result is rounded to a tenth; otherwise the ceiling could be
  // missed by a hair and one more step offered.
  const Case cases[] = {
      {"LongRangeRof", -5.1f, -5.0f, "5", true},
      {"ShortRangeRof", -3.5f, -3.4f, "3.4", false},
      {"RotationSpeedUpgrade", 5.0f, 5.5f, "5.5", false},
      {"ShortRangeRange", 148.0f, 155.0f, "155", true},
  };
  for (const Case& c : cases) {
    MenuDevice menu;
    menu.setGold(500);
    // Written by text key because the figure changes from case to case, and before build() so that
    // the click starts from this value.
    menu.on([&] { SecurePlayerPrefs::SetFloat(c.key, c.stored); });
    menu.build();
    menu.on([&] {
      menu.upgrade(c.key)->ClickUpgrade();
      EXPECT_FLOAT_EQ(SecurePlayerPrefs::GetFloat(c.key, 0.0f), c.after) << c.key;
    });
    const std::string row = std::string("ShipUpgrades/") + c.key;
    EXPECT_EQ(menu.textAt(row + "/Value"), c.shown) << c.key;
    EXPECT_EQ(menu.shown(row + "/Max"), c.max) << c.key;
    // The price button and the step size give way to "Max" together; a row must not show both
    // states.
    EXPECT_EQ(menu.shown(row + "/Button"), !c.max) << c.key;
    EXPECT_EQ(menu.shown(row + "/UpgradeAmount"), !c.max) << c.key;
  }
}

TEST(Upgrade, ShipFiguresTopOutAtTheCurrentShipsMaxima) {
  MenuDevice menu;
  menu.on([&] {
    // Owning this ship is enough to make it current, since a menu load picks the last owned one.
    game::ShipStats::Unlock("flying_dutchman");  // MaxRotSpeed 12.5, MaxSpeed 56
    SecurePlayerPrefs::Set(keys::RotationSpeedUpgrade, 12.5f);
    SecurePlayerPrefs::Set(keys::SpeedUpgrade, 80.0f);  // bought on a faster ship
  });
  menu.setGold(5000);
  menu.build();
  EXPECT_TRUE(menu.shown("ShipUpgrades/RotationSpeedUpgrade/Max"));
  EXPECT_FALSE(menu.shown("ShipUpgrades/RotationSpeedUpgrade/Button"));
  // Above the ceiling: every step filled, "Max"; the ship panel shows the ship's maximum.
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(menu.shown("ShipUpgrades/SpeedUpgrade/UpgradeFieldsFull/" + std::to_string(i))) << i;
  EXPECT_TRUE(menu.shown("ShipUpgrades/SpeedUpgrade/Max"));
  // The stored 80 is kept and shown in the row, while the ship panel limits it to this ship's 56.
  // Lowering the stored value would lose upgrades that a faster ship can use.
  EXPECT_EQ(menu.textAt("ShipUpgrades/SpeedUpgrade/Value"), "80");
  EXPECT_EQ(menu.textAt("ShipStatsButtons/Speed/Button/Text"), "56 Km/h");
  EXPECT_EQ(menu.textAt("ShipStatsButtons/RotationSpeed/Button/Text"), "12.5 Deg/s");
}

// One gold below the first price of 200. Gold, figure, level and upgrade count must all stay put,
// because a partial change would take gold for nothing or raise later prices.
TEST(Upgrade, ShortOfGoldNothingChangesAndTheGoldShopOpens) {
  MenuDevice menu;
  menu.setGold(199);
  menu.build();
  menu.on([&] {
    menu.upgrade("HealthUpgrade")->ClickUpgrade();
    EXPECT_EQ(game::PlayerStats::ZLATO(), 199);
    EXPECT_FLOAT_EQ(SecurePlayerPrefs::Get(keys::HealthUpgrade), 100.0f);
    EXPECT_EQ(game::PlayerStats::NIVO(), 1);
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::NumbOfUpgrades), 0);
  });
  EXPECT_EQ(menu.calls.goldShop, 1);
  EXPECT_EQ(menu.calls.buys, 0);
}

// Having exactly the price is enough; health rises by its step of 20, from 100 to 120.
TEST(Upgrade, ExactlyThePriceInGoldBuysAndLeavesNone) {
  MenuDevice menu;
  menu.setGold(200);
  menu.build();
  menu.on([&] { menu.upgrade("HealthUpgrade")->ClickUpgrade(); });
  EXPECT_EQ(menu.gold(), 0);
  menu.on([] { EXPECT_FLOAT_EQ(SecurePlayerPrefs::Get(keys::HealthUpgrade), 120.0f); });
}

TEST(Upgrade, TwentyUpgradesMakeLevelTwentyOne) {
  MenuDevice menu;
  menu.setGold(1000000);
  menu.build();
  menu.on([&] {
    // Alternating two gun figures gives each ten clicks, below their ceiling of fifteen steps, so
    // none of the twenty is refused. Together they cost 5900 gold, well within the balance.
    for (int i = 0; i < 20; ++i) menu.upgrade(i % 2 ? "LongRangeRange" : "ShortRangeDamage")->ClickUpgrade();
    EXPECT_EQ(game::PlayerStats::NIVO(), 21);
  });
}

// NaN is read as the base of 20 and a count of -40 as 0. The first purchase therefore costs 200
// and stores 21 and 1, which replaces the damaged values instead of building on them.
TEST(Upgrade, DamagedStoredFiguresShowAsTheBaseAndCostTheBasePrice) {
  MenuDevice menu;
  menu.on([] {
    SecurePlayerPrefs::SetFloat("LongRangeDamage", std::numeric_limits<float>::quiet_NaN());
    SecurePlayerPrefs::Set(keys::NumbOfUpgrades, -40);
  });
  menu.setGold(1000);
  menu.build();
  EXPECT_EQ(menu.textAt("ShipUpgrades/LongRangeDamage/Value"), "20");
  EXPECT_EQ(menu.textAt("ShipUpgrades/LongRangeDamage/Button/UpgradeCost"), "200");
  menu.on([&] {
    menu.upgrade("LongRangeDamage")->ClickUpgrade();
    EXPECT_FLOAT_EQ(SecurePlayerPrefs::Get(keys::LongRangeDamage), 21.0f);
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::NumbOfUpgrades), 1);
  });
  EXPECT_EQ(menu.gold(), 800);
}

}  // namespace
