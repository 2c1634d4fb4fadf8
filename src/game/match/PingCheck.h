#pragma once
// The battle's once-a-second look at the connection, the same in every room kind: the ping
// shown in its colour, a bad connection flagged (it stops steering and the guns), and a
// master whose ping is too high hands the role to another player, once.
#include "game/battle/ship/UI_Battle.h"

namespace game {

inline constexpr int kPingTooHigh = 1000;  // ms

// One look. `handOverSent` is set once the hand-over was asked for (and then never asked
// again); `handingOver` says whether the relay took the request.
void CheckPingOnce(UI_Battle* ui, bool& handOverSent, bool& handingOver);

}  // namespace game
