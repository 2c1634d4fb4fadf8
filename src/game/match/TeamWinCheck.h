#pragma once
// Whether a side of a team battle has been wiped out. A member is out once it has died, or
// once its player has left the room (a leaver's ship is gone and can never die, so without
// this it would keep its side afloat for ever); AI entries never leave. A side with no
// members counts as wiped out. Red is tested first, so when both sides are out blue wins.
#include <functional>
#include <optional>
#include <vector>

#include "game/match/TeamPlayerData.h"

namespace game {

enum class TeamSide { Red = 0, Blue = 1 };

// `inRoom` tells whether a player id is still in the room.
std::optional<TeamSide> teamBattleWinner(const std::vector<TeamEntry>& red, const std::vector<TeamEntry>& blue,
                                         const std::function<bool(int photonId)>& inRoom);

bool isOutOfBattle(const TeamPlayerData& member, const std::function<bool(int photonId)>& inRoom);

}  // namespace game
