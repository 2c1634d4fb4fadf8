#include "client/FramePacer.h"

#include <algorithm>
#include <thread>

namespace client {
namespace {

constexpr float kLongestFrame = 0.25f;

}  // namespace

FramePacer::FramePacer(double framesPerSecond)
    : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))),
      last_(Clock::now()),
      due_(last_) {}

float FramePacer::beginFrame() {
  Clock::time_point now = Clock::now();
  float dt = std::chrono::duration<float>(now - last_).count();
  last_ = now;
  return std::clamp(dt, 0.0f, kLongestFrame);
}

void FramePacer::endFrame() {
  due_ += period_;
  Clock::time_point now = Clock::now();
  // A frame that ran late starts the count again instead of hurrying the next ones.
  if (due_ < now - period_) due_ = now;
  if (due_ > now) std::this_thread::sleep_until(due_);
}

}  // namespace client
