// The cloud save record: its text, its progress measure and the merge into the device.
#include <gtest/gtest.h>

#include "engine/core/Device.h"
#include "game/menu/PlayerStats.h"
#include "game/services/DataToSave.h"
#include "game/services/SecurePlayerPrefs.h"

namespace {

using game::DataToSave;
using game::SecurePlayerPrefs;
namespace keys = game::keys;

// Each test gets a device of its own. The scope is declared after the device it refers to, so it
// ends first.
class DataToSaveTest : public ::testing::Test {
 protected:
  engine::Device device{{.name = "cloud", .logLevel = "off"}};
  engine::Device::Scope scope{device};
};

TEST_F(DataToSaveTest, TextHoldsTheTwentyOneMembersInOrder) {
  DataToSave r;
  // The letter outside ASCII comes out as a single question mark, although it takes two bytes in
  // UTF-8. The text is therefore lossy for such names, and the round trip below compares a number
  // instead.
  r.Name = "KAPITÄN";
  r.Gold = 5;
  r.NinaCost = 25000;
  // The whole text is compared, so renaming, moving or adding a member breaks this check, as it
  // would change the stored form.
  EXPECT_EQ(game::toSlotText(r),
            "{\"Name\":\"KAPIT?N\",\"Gold\":5,\"SpeedUpgrades\":0,\"RotSpeedUpgrades\":0,\"HealthUpgrades\":0,"
            "\"LRDamageUpgrades\":0,\"LRRangeUpgrades\":0,\"LRROFUpgrades\":0,\"SRDamageUpgrades\":0,"
            "\"SRRangeUpgrades\":0,\"SRROFUpgrades\":0,\"NumberOfUpgrades\":0,\"GreekScoutCost\":0,\"DyingGullCols\":0,"
            "\"ChineseJunkCost\":0,\"NinaCost\":25000,\"EmpressCost\":0,\"HMSSurpriseCost\":0,\"BlackPearlCost\":0,"
            "\"FlyingDutchmanCost\":0,\"RotterdamCost\":0}");
  auto back = game::fromSlotText(game::toSlotText(r));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->NinaCost, 25000);
  EXPECT_FALSE(game::fromSlotText("not a record"));
}

TEST_F(DataToSaveTest, ProgressCountsUpgradesGoldAndFiveOfTheShips) {
  struct Case {
    DataToSave record;
    long long expected;
  };
  // The expected sums follow 200 * n + 5 * n * (n - 1) for n upgrades: three give 600 + 30 = 630.
  // Gold counts as it is. The gull's 8000 and the Rotterdam's 150000 add nothing, so the third
  // record comes to 3000 + 70000 = 73000, and a negative count of upgrades comes to 0.
  DataToSave threeUpgrades;
  threeUpgrades.NumberOfUpgrades = 3;
  DataToSave gull;
  gull.DyingGullCols = 8000;
  gull.Gold = 10;
  DataToSave counted;
  counted.GreekScoutCost = 3000;
  counted.BlackPearlCost = 70000;
  counted.RotterdamCost = 150000;
  DataToSave claimsAll;
  // Without the limit the product would reach about 2.3e19, more than a long long can hold; at a
  // billion it is about 5e18 and fits.
  claimsAll.NumberOfUpgrades = 2147483647;  // measured at once, held at a billion upgrades
  DataToSave negative;
  negative.NumberOfUpgrades = -4;
  for (const Case& c : {Case{threeUpgrades, 630}, Case{gull, 10}, Case{counted, 73000},
                        Case{claimsAll, 200LL * 1'000'000'000 + 5LL * 1'000'000'000 * 999'999'999}, Case{negative, 0}})
    EXPECT_EQ(game::calculateTotalGoldEarned(c.record), c.expected);
}

// A slot whose numbers no game writes (too large for an int, not whole) holds no record.
TEST_F(DataToSaveTest, NumbersNoGameWritesMakeNoRecord) {
  for (const char* text : {"{\"Name\":\"X\",\"Gold\":1e300}", "{\"Name\":\"X\",\"Gold\":2.5}",
                           "{\"Name\":\"X\",\"Gold\":3000000000}", "{\"Name\":\"X\",\"NinaCost\":-3000000000}"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(game::fromSlotText(text));
  }
  // The counterpart to the refusals: the largest int is still accepted, so is a negative cost, and
  // members left out of the text do no harm.
  auto fine = game::fromSlotText("{\"Name\":\"X\",\"Gold\":2147483647,\"NinaCost\":-5}");
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine->Gold, 2147483647);
}

// The side with more progress wins; a short or unreadable slot gets the device's record.
TEST_F(DataToSaveTest, MergeTakesTheCloudOnlyWhenItIsFurther) {
  // Gold and the ship add up to 50000 + 25000 = 75000, which is why the record with 75000 gold
  // below is a tie. A tie leaves the device as it is.
  DataToSave cloud;
  cloud.Gold = 50000;
  cloud.NinaCost = 25000;
  const std::string slot = game::toSlotText(cloud);
  DataToSave fresh;
  DataToSave rich;
  rich.Gold = 80000;
  DataToSave equal;
  equal.Gold = 75000;
  struct Case {
    DataToSave device;
    std::string slot;
    bool cloudWins;
  };
  // Of the two slots with 90000 gold, the 14 character one without a name is refused and the 26
  // character one with a name wins, though both claim more than a fresh device has.
  for (const Case& c : {Case{fresh, slot, true}, Case{rich, slot, false}, Case{equal, slot, false},
                        Case{fresh, "", false}, Case{fresh, "{\"Gold\":90000}", false},
                        Case{fresh, "{\"Gold\":90000, \"Name\":\"X\"}", true}, Case{fresh, std::string(30, 'x'), false}}) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(game::cloudRecordToApply(c.device, c.slot).has_value(), c.cloudWins);
  }
}

// A new device takes a richer slot; upgrades and ships are only ever raised.
TEST_F(DataToSaveTest, LoadingRaisesButNeverLowers) {
  SecurePlayerPrefs::Set(keys::SpeedUpgrade, 50.0f);
  DataToSave mine = game::initializeMyData();
  EXPECT_EQ(mine.SpeedUpgrades, 15);  // capped at the record's ceiling

  // Upgrades are stored on the device as values and in the record as steps: 15 speed steps stand
  // for 35 and 5 health steps for 200. Comparing the two sides needs that conversion first.
  DataToSave cloud;
  cloud.Name = "anne";
  cloud.Gold = 50000;
  cloud.NinaCost = 25000;
  cloud.DyingGullCols = 8000;
  cloud.SpeedUpgrades = 15;
  cloud.HealthUpgrades = 5;
  cloud.NumberOfUpgrades = 6;
  // More gold than the cloud has, so the result tells replacing (50000) from adding (120000) and
  // from keeping the larger (70000).
  SecurePlayerPrefs::Set(keys::ZLATO, 70000);
  game::saveLoadedDataToDevice(cloud);
  EXPECT_EQ(game::PlayerStats::IME(), "ANNE");
  EXPECT_EQ(game::PlayerStats::ZLATO(), 50000);  // replaced, not added
  EXPECT_EQ(SecurePlayerPrefs::Get(keys::shipOwnership("nina")), keys::OTKLJUCAN);
  EXPECT_EQ(SecurePlayerPrefs::Get(keys::shipOwnership("dying_gull")), keys::OTKLJUCAN);
  // The record holds 0 for this ship, and a cost of 0 must not unlock it.
  EXPECT_EQ(SecurePlayerPrefs::Get(keys::shipOwnership("empress")), keys::ZAKLJUCAN);
  EXPECT_FLOAT_EQ(SecurePlayerPrefs::Get(keys::SpeedUpgrade), 50.0f);  // above the restored 35: kept
  EXPECT_FLOAT_EQ(SecurePlayerPrefs::Get(keys::HealthUpgrade), 200.0f);
  EXPECT_EQ(SecurePlayerPrefs::Get(keys::NumbOfUpgrades), 6);

  // Now the device is below the restored 35, so loading the same record again has to raise it.
  SecurePlayerPrefs::Set(keys::SpeedUpgrade, 20.0f);
  game::saveLoadedDataToDevice(cloud);
  EXPECT_FLOAT_EQ(SecurePlayerPrefs::Get(keys::SpeedUpgrade), 35.0f);
}

TEST_F(DataToSaveTest, ReloadStepsRoundToTheNearest) {
  // The steps are worked out from a float, where a result a hair under 5 would become 4 if it were
  // cut off instead of rounded.
  SecurePlayerPrefs::Set(keys::LongRangeRof, -6.0f);
  SecurePlayerPrefs::Set(keys::ShortRangeRof, -4.0f);  // below the minimum
  DataToSave mine = game::initializeMyData();
  EXPECT_EQ(mine.LRROFUpgrades, 5);
  // A stored value outside the range counts as no steps, never as a negative number of them.
  EXPECT_EQ(mine.SRROFUpgrades, 0);
}

}  // namespace
