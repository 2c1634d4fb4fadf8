// The shop's arithmetic: prices, step counts, the one-decimal rounding, gun maxima, marks.
#include <gtest/gtest.h>

#include "game/menu/UpgradeRules.h"

namespace {

using namespace game;

TEST(UpgradeRules, PriceRisesTenGoldPerUpgradeBoughtOfAnyFigure) {
  struct Case { int bought; int price; };
  for (Case c : {Case{0, 200}, Case{1, 210}, Case{9, 290}, Case{20, 400}, Case{-3, 200}, Case{2147483647, 2147483647}})
    EXPECT_EQ(upgradePrice(kUpgradeCost, c.bought), c.price) << c.bought << " bought before";
}

TEST(UpgradeRules, OneDecimalRoundingKeepsSmallStepsFromDrifting) {
  struct Case { float value; float rounded; };
  // Sums of float steps land a hair off the tenth they mean; halves go to the even tenth.
  for (Case c : {Case{-5.1f + 0.1f, -5.0f}, Case{-6.5f + 0.1f, -6.4f}, Case{5.0f + 0.5f, 5.5f}, Case{12.0f + 0.5f, 12.5f},
                 Case{0.25f, 0.2f}, Case{0.75f, 0.8f}, Case{-2.05f, -2.0f}, Case{22.0f, 22.0f}})
    EXPECT_FLOAT_EQ(roundToTenth(c.value), c.rounded) << c.value;
  // Fifteen reload steps from the base reach the ceiling exactly.
  float reload = -6.5f;
  for (int i = 0; i < 15; ++i) reload = roundToTenth(reload + 0.1f);
  EXPECT_FLOAT_EQ(reload, -5.0f);
}

TEST(UpgradeRules, StepsRoundToTheNearestWholeStepWithHalvesToEven) {
  struct Case { float from, to, amount; int steps; };
  for (Case c : {Case{20, 22, 1, 2}, Case{5, 12.5f, 0.5f, 15}, Case{-6.5f, -5.1f, 0.1f, 14}, Case{-6.5f, -5.0f, 0.1f, 15},
                 Case{50, 155, 7, 15}, Case{100, 110, 20, 0}, Case{100, 130, 20, 2}, Case{100, 150, 20, 2},
                 Case{20, 10, 1, -10}, Case{20, 30, 0, 0}})
    EXPECT_EQ(upgradeSteps(c.from, c.to, c.amount), c.steps) << c.from << " -> " << c.to << " by " << c.amount;
}

TEST(UpgradeRules, EveryGunFigureHasFifteenSteps) {
  for (const UpgradeFigure& f : kUpgradeFigures) {
    if (f.shipCeiling) continue;
    EXPECT_EQ(upgradeSteps(f.MinValue, f.MaxValue, f.UpgradeAmount), 15) << f.key.name;
    EXPECT_EQ(f.MinValue, f.key.defaultValue) << f.key.name << ": the control's base is the stored default";
  }
}

TEST(UpgradeRules, EachBroadsideGetsHalfTheShipsGunsHalvesToEven) {
  struct Case { int both; int side; };
  for (Case c : {Case{7, 4}, Case{5, 2}, Case{9, 4}, Case{11, 6}, Case{6, 3}, Case{8, 4}, Case{10, 5}, Case{14, 7}, Case{1, 0}})
    EXPECT_EQ(broadsideMaximum(c.both), c.side) << c.both;
}

TEST(UpgradeRules, MarksFillUpToTheValueAndEmptyUpToTheCeiling) {
  // filled 2 of 4: two filled, two empty, the rest of the strip not shown.
  const Mark expected[] = {Mark::Filled, Mark::Filled, Mark::Empty, Mark::Empty, Mark::Hidden};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(markAt(i, 2, 4), expected[i]) << i;
  // A value past the ceiling (bought on a faster ship) fills the marks past it too.
  EXPECT_EQ(markAt(6, 8, 4), Mark::Filled);
}

}  // namespace
