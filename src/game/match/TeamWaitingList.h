#pragma once
// The waiting list's arithmetic for the master client's fill timer.
#include <vector>

#include "game/match/TeamPlayerData.h"

namespace game {

// The id of the next AI entry: -1 - (AI entries in the list), so -1, -2, ... as they come;
// should that id be taken (an earlier entry was dropped), the next free one below it.
int nextAiEntryId(const std::vector<TeamEntry>& list);

// When the list holds more entries than the fill counter asks for: the ids of the AI
// entries among the first (entries - target), which the master drops.
std::vector<int> surplusAiEntries(const std::vector<TeamEntry>& list, int target);

// The first entry with this id, or null.
TeamEntry findEntry(const std::vector<TeamEntry>& list, int photonId);

}  // namespace game
