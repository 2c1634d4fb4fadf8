#pragma once
// Keeps the loop at a steady rate (60 frames a second) and says how long each frame took.
// Where vsync holds the loop already, the pacer finds nothing to wait for; where it does not
// (Xvfb, a driver without it), it sleeps off the rest of the frame.
#include <chrono>

namespace client {

class FramePacer {
 public:
  explicit FramePacer(double framesPerSecond = 60.0);

  // Seconds since the previous frame began, at most a quarter second (a long stall, a
  // dragged window) so that the game does not leap.
  float beginFrame();
  // Waits until the next frame is due.
  void endFrame();

 private:
  using Clock = std::chrono::steady_clock;
  Clock::duration period_;
  Clock::time_point last_;
  Clock::time_point due_;
};

}  // namespace client
