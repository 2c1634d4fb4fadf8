/*
 * Pure arithmetic over the arguments and the constant figure table, with no state kept between
 * calls; results that could leave the range of int are worked out in a wider type and clamped
 * before narrowing.
 */
#include "game/menu/UpgradeRules.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace game {

const UpgradeFigure* findUpgradeFigure(std::string_view key) {
  for (const UpgradeFigure& f : kUpgradeFigures)
    if (f.key.name == key) return &f;
  return nullptr;
}

int upgradePrice(int upgradeCost, int numbOfUpgrades) {
  // A damaged count is no reason for a price below the base or past what an int holds.
  const std::int64_t price = static_cast<std::int64_t>(upgradeCost) + 10 * static_cast<std::int64_t>(std::max(0, numbOfUpgrades));
  // A base of 200 after 7 upgrades gives 270.
  return static_cast<int>(std::min<std::int64_t>(price, INT_MAX));
}

int upgradeSteps(float from, float to, float amount) {
  if (amount == 0.0f) return 0;
  // From 20 to 35 by 1 gives 15; a target already passed gives a negative count.
  const double steps = std::nearbyint((static_cast<double>(to) - from) / amount);
  // Converting NaN or infinity to int is undefined, so it has to stop here.
  if (!std::isfinite(steps)) return 0;
  return static_cast<int>(std::clamp(steps, -1.0e6, 1.0e6));
}

float roundToTenth(float value) {
  return static_cast<float>(std::nearbyint(static_cast<double>(value) * 10.0) / 10.0);
}

int broadsideMaximum(int maxNumbShortRangeGuns) {
  return static_cast<int>(std::nearbyint(maxNumbShortRangeGuns / 2.0));
}

Mark markAt(int index, int filled, int total) {
  if (index < filled) return Mark::Filled;
  if (index < total) return Mark::Empty;
  return Mark::Hidden;
}

}  // namespace game
