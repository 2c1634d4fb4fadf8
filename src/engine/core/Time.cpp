/*
 * Answers time queries from the current device's TimeState, looked up afresh on each call that
 * needs it.
 */
#include "engine/core/Time.h"

#include "engine/core/Device.h"

namespace engine::Time {

float deltaTime() { return Device::current().time().stepDelta(); }
float fixedDeltaTime() { return TimeState::kFixedDeltaTime; }
float time() { return static_cast<float>(Device::current().time().time); }
double timeAsDouble() { return Device::current().time().time; }
float timeSinceLevelLoad() {
  const TimeState& t = Device::current().time();
  // Subtracted as doubles, so precision is lost only in the final narrowing.
  return static_cast<float>(t.time - t.sceneStartTime);
}
int frameCount() { return static_cast<int>(Device::current().time().frameCount); }

}  // namespace engine::Time
