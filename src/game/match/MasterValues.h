#pragma once
// The room-wide values a master client sends (map times, map indices), held to what the
// rules allow before a device acts on them: a map lasts from 0 up to the longest map the
// room can have (a first map of up to 599 s, or the scene's map or first-map time), the
// pause between maps from 0 up to the scene's pause, and a map index names a map of the
// rotation. A time outside its range is brought to its nearest end, so that an honest
// master's late call (a time just past zero) still works and a lie ends at most a map's
// length away.
#include <algorithm>

#include "game/match/BattleMap.h"
#include "game/shared/ArgRanges.h"

namespace game {

struct MapRules {
  int mapSeconds = 600;      // every map after a room's first
  int firstMapSeconds = 0;   // a fixed first map (0: random, up to 599 s)
  int pauseSeconds = 20;     // between maps
  int mapCount = 0;          // maps in the rotation

  int longestMapSeconds() const { return std::max({limits::kMaxFirstMapSeconds, mapSeconds, firstMapSeconds}); }
  int heldMapSeconds(int sent) const { return std::clamp(sent, 0, longestMapSeconds()); }
  int heldPauseSeconds(int sent) const { return std::clamp(sent, 0, std::max(0, pauseSeconds)); }
  bool isMapIndex(int sent) const { return sent >= 0 && sent < mapCount; }
};

inline MapRules rulesOf(const BattleMap& map, int firstMapSeconds) {
  return {map.MapTimeInSeconds, firstMapSeconds, map.RestartMapTimeInSeconds, static_cast<int>(map.Maps.size())};
}

}  // namespace game
