/*
 * Walks the ships from strongest to weakest, giving each to a side by comparing running strength
 * sums.
 */
#include "game/match/TeamSplit.h"

#include <algorithm>

namespace game {

TeamIds splitTeams(const std::vector<TeamEntry>& waitingList) {
  std::vector<TeamEntry> order = waitingList;
  std::stable_sort(order.begin(), order.end(),
                   [](const TeamEntry& a, const TeamEntry& b) { return a->ShipsStrength > b->ShipsStrength; });
  TeamIds teams;
  int redSum = 0;
  int blueSum = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const TeamPlayerData& e = *order[i];
    // Strengths 6, 5, 4, 3, 2, 1 give red 6, 3, 2 (11) and blue 5, 4, 1 (10); ties go red.
    if (i > 0 && blueSum < redSum) {
      teams.blue.push_back(e.PhotonID);
      blueSum += e.ShipsStrength;
    } else {
      teams.red.push_back(e.PhotonID);
      redSum += e.ShipsStrength;
    }
  }
  return teams;
}

}  // namespace game
