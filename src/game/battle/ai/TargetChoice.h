#pragma once
// The captains' choice of target: the nearest object tagged "TargetPoint" (every battle
// ship carries one) that belongs to another ship, never one 10000 units or more away; the
// first found wins a tie.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

inline constexpr float kTargetHorizon = 10000.0f;

// `keep` may drop more candidates (team-mates in team battle); null when nothing qualifies.
engine::Transform* nearestTargetPoint(engine::Transform& self,
                                      const std::function<bool(engine::GameObject& point)>& keep = {});

// The point 20 units to the side of `self` that is farther from `target` (the left one on a
// tie): where a captain steers when it is too close.
engine::Vector3 sidestep(const engine::Transform& self, engine::Vector3 target);

}  // namespace game
