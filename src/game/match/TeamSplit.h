#pragma once
// How the master client balances a full waiting list into red and blue: strongest ships
// first (equal strengths keep their list order); the first goes red, and each later one
// joins blue while blue's strength sum is below red's, else red.
#include <vector>

#include "game/match/TeamPlayerData.h"

namespace game {

struct TeamIds {
  std::vector<int> red;
  std::vector<int> blue;
};

TeamIds splitTeams(const std::vector<TeamEntry>& waitingList);

}  // namespace game
