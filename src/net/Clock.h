#pragma once
// The clocks the relay and the client read, in seconds since some start, monotonic.
// Both take a `Clock&` so that tests drive them with simulated time.

#include <chrono>

namespace net {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
};

// Wall-clock seconds since construction (std::chrono::steady_clock).
class SteadyClock final : public Clock {
 public:
  double now() const override;

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Time that moves only when told to; the virtual network's clock.
class ManualClock final : public Clock {
 public:
  double now() const override { return now_; }
  void set(double t) { now_ = t; }
  void advance(double dt) { now_ += dt; }

 private:
  double now_ = 0.0;
};

// Another clock shifted by a fixed offset: a device whose clock started at another moment.
class OffsetClock final : public Clock {
 public:
  OffsetClock(const Clock& base, double offset) : base_(base), offset_(offset) {}
  double now() const override { return base_.now() + offset_; }

 private:
  const Clock& base_;
  double offset_;
};

}  // namespace net
