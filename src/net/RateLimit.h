#pragma once
// A token bucket: `rate` messages a second on average, up to `burst` at once.

namespace net {

class RateLimit {
 public:
  RateLimit(double rate, double burst) : rate_(rate), burst_(burst), tokens_(burst) {}

  // Takes one token at time `now`; false when the bucket is empty.
  bool take(double now) {
    tokens_ = tokens_ + (now - last_) * rate_;
    if (tokens_ > burst_) tokens_ = burst_;
    last_ = now;
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
  }
  // Takes `n` more tokens for work already done; the bucket may go into debt, and takes
  // nothing more until it is paid back.
  void charge(double n) { tokens_ -= n; }

 private:
  double rate_;
  double burst_;
  double tokens_;
  double last_ = 0.0;
};

}  // namespace net
