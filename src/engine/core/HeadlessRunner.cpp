/*
 * Runs devices without a display loop: frame calls the hook and then steps the devices, and the
 * other methods turn a count, a duration or a condition into frames.
 */
#include "engine/core/HeadlessRunner.h"

#include <cmath>

#include "engine/core/Device.h"

namespace engine {

void HeadlessRunner::frame() {
  if (before_) before_(frameTime_);
  for (Device* d : devices_) d->step(frameTime_);
}

void HeadlessRunner::frames(int count) {
  for (int i = 0; i < count; ++i) frame();
}

// At 60 frames a second 0.5 s is 30 frames; the small subtraction keeps a rounded 30.00001 from
// becoming 31.
void HeadlessRunner::seconds(float s) { frames(static_cast<int>(std::ceil(s / frameTime_ - 1e-4f))); }

bool HeadlessRunner::until(const std::function<bool()>& pred, float maxSeconds) {
  int limit = static_cast<int>(std::ceil(maxSeconds / frameTime_));
  for (int i = 0; i < limit; ++i) {
    if (pred()) return true;
    frame();
  }
  return pred();
}

}  // namespace engine
