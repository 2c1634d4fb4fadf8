/*
 * Decides the battle from the two member lists, with room membership supplied by the caller.
 */
#include "game/match/TeamWinCheck.h"

#include <algorithm>

namespace game {

bool isOutOfBattle(const TeamPlayerData& member, const std::function<bool(int)>& inRoom) {
  return member.Deaths > 0 || (!member.IsAi && !inRoom(member.PhotonID));
}

std::optional<TeamSide> teamBattleWinner(const std::vector<TeamEntry>& red, const std::vector<TeamEntry>& blue,
                                         const std::function<bool(int)>& inRoom) {
  auto wiped = [&](const std::vector<TeamEntry>& team) {
    return std::all_of(team.begin(), team.end(), [&](const TeamEntry& m) { return isOutOfBattle(*m, inRoom); });
  };
  // Red is tested first, so blue wins if both sides are out. An empty team counts as out, so the
  // teams must be filled beforehand.
  if (wiped(red)) return TeamSide::Blue;
  if (wiped(blue)) return TeamSide::Red;
  return std::nullopt;
}

}  // namespace game
