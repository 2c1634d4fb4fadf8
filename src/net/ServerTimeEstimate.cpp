#include "net/ServerTimeEstimate.h"

#include <algorithm>
#include <cmath>

namespace net {
namespace {
// Weight of a new round trip in the smoothed ping (as TCP smooths its round-trip time).
constexpr double kRttGain = 0.125;
}  // namespace

void ServerTimeEstimate::addSample(double sentAt, double serverTime, double receivedAt) {
  if (receivedAt < sentAt) return;
  double rtt = receivedAt - sentAt;
  window_[next_] = Bounds{serverTime - receivedAt, serverTime - sentAt};
  next_ = (next_ + 1) % kWindow;
  count_ = std::min(count_ + 1, kWindow);
  smoothedRtt_ = count_ == 1 ? rtt : smoothedRtt_ + kRttGain * (rtt - smoothedRtt_);

  double low = window_[0].low;
  double high = window_[0].high;
  for (std::size_t i = 1; i < count_; ++i) {
    low = std::max(low, window_[i].low);
    high = std::min(high, window_[i].high);
  }
  // Bounds that no longer meet (a clock that runs at another rate than the relay's) still
  // leave their middle as the best guess.
  offset_ = (low + high) / 2.0;
}

void ServerTimeEstimate::reset() { *this = ServerTimeEstimate{}; }

int ServerTimeEstimate::pingMs() const { return static_cast<int>(std::lround(smoothedRtt_ * 1000.0)); }

}  // namespace net
