#pragma once
// The AI ships of a team battle: the entry's ship class gives the template and the range of
// the upgrade level drawn for each of its figures (the figures themselves as in
// AiShipFigures).
#include <array>
#include <string_view>

#include "game/shared/Constants.h"

namespace game {

struct TeamAiShipRow {
  std::string_view ship;  // the entry's ship class; the template is "AI_" + it
  int levelFrom;
  int levelBelow;
};

// Ships an AI entry may take, drawn uniformly.
inline constexpr std::array<std::string_view, 6> kTeamAiShips = {Constants::ETRUSCAN,     Constants::GREEK_SCOUT,
                                                                  Constants::CHINESE_JUNK, Constants::NINA,
                                                                  Constants::HMS_SURPRISE, Constants::BLACK_PEARL};

constexpr TeamAiShipRow teamAiShipRow(std::string_view ship) {
  if (ship == Constants::BLACK_PEARL) return {Constants::BLACK_PEARL, 6, 11};
  if (ship == Constants::HMS_SURPRISE) return {Constants::HMS_SURPRISE, 5, 11};
  if (ship == Constants::NINA) return {Constants::NINA, 4, 7};
  if (ship == Constants::CHINESE_JUNK) return {Constants::CHINESE_JUNK, 3, 7};
  if (ship == Constants::GREEK_SCOUT) return {Constants::GREEK_SCOUT, 1, 5};
  return {Constants::ETRUSCAN, 0, 3};
}

}  // namespace game
