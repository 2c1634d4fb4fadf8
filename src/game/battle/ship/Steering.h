#pragma once
// The sailing rules every copy of a ship follows, as plain functions on a pose: the owner's
// device and every other device run exactly these steps, so the copies stay together
// without positions being streamed.
#include "engine/math/Math.h"

namespace game::steering {

// The fixed step of the network-delay fast-forward, seconds.
inline constexpr float kFastForwardStep = 0.02f;

struct Pose {
  engine::Vector3 position;
  engine::Quaternion rotation;
};

// Two rotations count as the same course above this dot product.
inline bool onCourse(engine::Quaternion a, engine::Quaternion b) { return engine::Quaternion::Dot(a, b) > 0.999999f; }

// The rotation that looks from `from` along the level line to `point`: the steering
// point's height is ignored.
engine::Quaternion targetRotation(engine::Vector3 from, engine::Vector3 point);

// Turns by at most `maxDegrees`: with c = min(|dot|, 1), above 0.999999 the target is
// taken, else the spherical interpolation by min(1, maxDegrees / (2 acos c)).
engine::Quaternion turnTowards(engine::Quaternion current, engine::Quaternion target, float maxDegrees);

// One frame of the sailing loop: target rotation, turn, move along the new forward.
// True when the ship is on course afterwards (the caller then moves the steering point
// to the bow point).
bool sail(Pose& pose, engine::Vector3 steeringPoint, float speed, float rotationSpeed, float dt);

// The receivers' catch-up over a network delay: in steps of 0.02 s while t < lag (the last
// one only the rest of the lag), move forward, then turn towards `steeringPoint` unless
// already on course.
void fastForward(Pose& pose, engine::Vector3 steeringPoint, float speed, float rotationSpeed, float lag);

}  // namespace game::steering
