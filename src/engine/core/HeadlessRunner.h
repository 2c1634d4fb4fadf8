#pragma once
// Steps one or more devices frame by frame with a fixed frame time, for tests, bots and
// the headless game. Devices step in the order they were added, each a whole frame.
#include <functional>
#include <vector>

namespace engine {

class Device;

class HeadlessRunner {
 public:
  explicit HeadlessRunner(float frameTime = 1.0f / 60.0f) : frameTime_(frameTime) {}

  void add(Device& device) { devices_.push_back(&device); }
  // Called before each frame with the frame time (to advance a simulated network, say).
  void beforeEachFrame(std::function<void(float)> fn) { before_ = std::move(fn); }

  void frame();
  void frames(int count);
  void seconds(float s);
  // Steps until pred holds or maxSeconds pass; true when pred held.
  bool until(const std::function<bool()>& pred, float maxSeconds);

  float frameTime() const { return frameTime_; }

 private:
  float frameTime_;
  std::vector<Device*> devices_;
  std::function<void(float)> before_;
};

}  // namespace engine
