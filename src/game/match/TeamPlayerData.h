#pragma once
// One entry of a team battle's waiting list: a human player or an AI entry, its ship and,
// once the battle runs, its score. A plain record; the lists share entries, so a team keeps
// the entry of a player who has left the waiting list.
#include <memory>
#include <string>
#include <string_view>

#include "game/shared/Constants.h"

namespace game {

// How strong a ship class counts when the teams are balanced; 0 for classes AI entries never
// take.
constexpr int shipsStrength(std::string_view ship) {
  if (ship == Constants::ETRUSCAN) return 1;
  if (ship == Constants::GREEK_SCOUT) return 2;
  if (ship == Constants::CHINESE_JUNK) return 3;
  if (ship == Constants::NINA) return 4;
  if (ship == Constants::HMS_SURPRISE) return 5;
  if (ship == Constants::BLACK_PEARL) return 6;
  return 0;
}

struct TeamPlayerData {
  TeamPlayerData(int photonID, std::string myName, std::string shipsName, bool isAi)
      : PhotonID(photonID), MyName(std::move(myName)), ShipsName(std::move(shipsName)), IsAi(isAi),
        ShipsStrength(shipsStrength(ShipsName)) {}

  int PhotonID;  // a player's actor number, or a negative id for an AI entry
  std::string MyName;
  std::string ShipsName;
  bool IsAi;
  int ShipsStrength;
  int Score = 0;
  int Kills = 0;
  int Deaths = 0;
};

using TeamEntry = std::shared_ptr<TeamPlayerData>;

}  // namespace game
