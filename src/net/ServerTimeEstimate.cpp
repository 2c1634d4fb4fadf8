#include "net/ServerTimeEstimate.h"

#include <algorithm>
#include <cmath>

namespace net {
namespace {
// Weight of a new round trip in the smoothed ping (as TCP smooths its round-trip time),
// for each quarter second since the exchange before it: the ping follows a change of the
// link as fast whether exchanges come four times a second or once.
constexpr double kRttGain = 0.125;
constexpr double kRttGainPeriod = 0.25;
}  // namespace

void ServerTimeEstimate::addSample(double sentAt, double serverTime, double receivedAt) {
  if (receivedAt < sentAt) return;
  double rtt = receivedAt - sentAt;
  window_[next_] = Bounds{serverTime - receivedAt, serverTime - sentAt};
  next_ = (next_ + 1) % kWindow;
  count_ = std::min(count_ + 1, kWindow);
  const double periods = std::max(1.0, (receivedAt - lastReceivedAt_) / kRttGainPeriod);
  const double gain = 1.0 - std::pow(1.0 - kRttGain, periods);
  smoothedRtt_ = count_ == 1 ? rtt : smoothedRtt_ + gain * (rtt - smoothedRtt_);
  lastReceivedAt_ = receivedAt;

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
