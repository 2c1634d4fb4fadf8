#pragma once
// Frame time of a device. The device's loop owns the numbers; game code reads them through
// the Time facade, which answers for the device whose loop is running.
#include <cstdint>

namespace engine {

struct TimeState {
  static constexpr float kFixedDeltaTime = 0.02f;  // the physics step

  double time = 0.0;              // seconds since the device started
  double sceneStartTime = 0.0;    // `time` when the current scene was loaded
  double fixedTime = 0.0;         // time of the last physics step
  float deltaTime = 0.0f;         // length of this frame
  std::uint64_t frameCount = 0;   // frames begun so far
  std::uint64_t fixedStepCount = 0;
  bool inFixedStep = false;       // inside FixedUpdate / physics callbacks

  // What Time::deltaTime() reads on this device: the frame, or inside the physics step the step.
  float stepDelta() const { return inFixedStep ? kFixedDeltaTime : deltaTime; }
};

namespace Time {
// Seconds of this frame; inside the physics step it is the fixed step.
float deltaTime();
float fixedDeltaTime();
// Seconds since the device started (the clock every game timer reads).
float time();
double timeAsDouble();
// Seconds since the current scene was loaded.
float timeSinceLevelLoad();
int frameCount();
}  // namespace Time

}  // namespace engine
