#include "game/battle/ship/Steering.h"

#include <algorithm>
#include <cmath>

namespace game::steering {

using engine::Quaternion;
using engine::Vector3;

Quaternion targetRotation(Vector3 from, Vector3 point) {
  return Quaternion::LookRotation(Vector3(point.x - from.x, 0.0f, point.z - from.z), Vector3::up());
}

Quaternion turnTowards(Quaternion current, Quaternion target, float maxDegrees) {
  float c = std::min(std::fabs(Quaternion::Dot(current, target)), 1.0f);
  if (c > 0.999999f) return target;
  const float half = std::acos(c);
  float angle = 2.0f * half * engine::Mathf::Rad2Deg;
  return Quaternion::SlerpKnowingHalfAngle(current, target, std::min(1.0f, maxDegrees / angle), half);
}

bool sail(Pose& pose, Vector3 steeringPoint, float speed, float rotationSpeed, float dt) {
  Quaternion target = targetRotation(pose.position, steeringPoint);
  pose.rotation = turnTowards(pose.rotation, target, rotationSpeed * dt);
  pose.position += pose.rotation * Vector3::forward() * (speed * dt);
  return onCourse(pose.rotation, target);
}

void fastForward(Pose& pose, Vector3 steeringPoint, float speed, float rotationSpeed, float lag) {
  // The last step is only what is left of the lag: a whole one would put the copy up to
  // 0.02 s of sailing ahead of the sender's ship until the next call.
  for (float t = 0.0f; t < lag; t += kFastForwardStep) {
    const float dt = std::min(kFastForwardStep, lag - t);
    pose.position += pose.rotation * Vector3::forward() * (speed * dt);
    Quaternion target = targetRotation(pose.position, steeringPoint);
    if (!onCourse(pose.rotation, target)) pose.rotation = turnTowards(pose.rotation, target, rotationSpeed * dt);
  }
}

}  // namespace game::steering
