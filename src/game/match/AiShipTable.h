#pragma once
// Which AI ship joins a free-for-all room and how upgraded it is: a roll from 1 to 140
// picks a row; the row gives the ship class and the range of its upgrade level.
#include <array>
#include <string_view>

#include "game/shared/Constants.h"

namespace game {

struct AiShipRow {
  int rollFrom;  // the row's rolls, inclusive
  int rollTo;
  std::string_view ship;
  int levelFrom;   // upgrade levels drawn from here ...
  int levelBelow;  // ... to below here
};

inline constexpr std::array<AiShipRow, 15> kAiShipTable = {{
    {135, 140, Constants::ROTTERDAM, 13, 16},
    {128, 134, Constants::ARMYSHIP2, 10, 15},
    {120, 127, Constants::ARMYSHIP3, 10, 15},
    {110, 119, Constants::ARMYSHIP4, 10, 15},
    {100, 109, Constants::ARMYSHIP5, 10, 15},
    {93, 99, Constants::FLYING_DUTCHMAN, 10, 15},
    {87, 92, Constants::BLACK_PEARL, 8, 14},
    {80, 86, Constants::HMS_SURPRISE, 7, 13},
    {72, 79, Constants::EMPRESS, 6, 12},
    {63, 71, Constants::NINA, 5, 11},
    {52, 62, Constants::CHINESE_JUNK, 3, 9},
    {38, 51, Constants::DYING_GULL, 2, 7},
    {21, 37, Constants::GREEK_SCOUT, 1, 5},
    {10, 20, Constants::ARMYSHIP, 1, 5},
    {1, 9, Constants::ETRUSCAN, 0, 3},
}};

inline constexpr int kAiRollMax = 140;

// The row of a roll from 1 to 140.
constexpr const AiShipRow& aiShipRow(int roll) {
  for (const AiShipRow& row : kAiShipTable)
    if (roll >= row.rollFrom && roll <= row.rollTo) return row;
  return kAiShipTable.back();
}

// The figures of an AI ship at upgrade level u (each figure its own draw of u).
struct AiShipFigures {
  static constexpr float speed(int u) { return (u + 20) / 3.6f; }  // km/h to m/s
  static constexpr float rotationSpeed(int u) { return 5.0f + 0.5f * u; }
  static constexpr int health(int u) { return 100 + 20 * u; }
  static constexpr int deckDamage(int u) { return u + 20; }
  static constexpr float deckRange(int u) { return 150.0f + 10.0f * u; }
};

}  // namespace game
