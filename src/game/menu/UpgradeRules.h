#pragma once
// The arithmetic of the upgrade and gun shops.
#include <array>
#include <string_view>

#include "game/services/StoredKeys.h"

namespace game {

// The nine upgradable figures: stored key, value before any upgrade (and default), size of
// one step and ceiling. The three ship figures take the current ship's maxima as ceiling
// (shipCeiling); the gun figures have fifteen steps each. Reload times are stored negated,
// so that every step adds.
struct UpgradeFigure {
  keys::FloatKey key;
  float MinValue = 0.0f;
  float UpgradeAmount = 0.0f;
  float MaxValue = 0.0f;
  bool shipCeiling = false;
};

inline constexpr std::array<UpgradeFigure, 9> kUpgradeFigures = {{
    {keys::SpeedUpgrade, 20.0f, 1.0f, 0.0f, true},
    {keys::RotationSpeedUpgrade, 5.0f, 0.5f, 0.0f, true},
    {keys::HealthUpgrade, 100.0f, 20.0f, 0.0f, true},
    {keys::LongRangeDamage, 20.0f, 1.0f, 35.0f, false},
    {keys::LongRangeRange, 150.0f, 10.0f, 300.0f, false},
    {keys::LongRangeRof, -6.5f, 0.1f, -5.0f, false},
    {keys::ShortRangeDamage, 10.0f, 1.0f, 25.0f, false},
    {keys::ShortRangeRange, 50.0f, 7.0f, 155.0f, false},
    {keys::ShortRangeRof, -3.5f, 0.1f, -2.0f, false},
}};

// The figure of a stored key, or null.
const UpgradeFigure* findUpgradeFigure(std::string_view key);

// Base price 200 gold, and 10 more for every upgrade bought before (of any figure).
inline constexpr int kUpgradeCost = 200;
int upgradePrice(int upgradeCost, int numbOfUpgrades);

// Whole steps from `from` to `to`, rounded to the nearest integer with halves to even.
int upgradeSteps(float from, float to, float amount);

// One decimal place, halves to even, so that steps of 0.1 and 0.5 never drift.
float roundToTenth(float value);

// Guns on each broadside: half of both sides together, halves to even (7 -> 4, 5 -> 2).
int broadsideMaximum(int maxNumbShortRangeGuns);

// The steps marked on a strip (fifteen upgrade steps, ten guns): mark i is filled below
// `filled`, empty below `total`, and beyond both not shown at all, so that the strip is as
// long as the current ship allows even after a change to a smaller ship.
enum class Mark { Filled, Empty, Hidden };
Mark markAt(int index, int filled, int total);

}  // namespace game
