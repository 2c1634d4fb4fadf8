#pragma once
// The client's estimate of the relay's clock, and its ping, from ping exchanges.
//
// One exchange sent at local time t0, stamped by the relay with server time s and received
// at t1 says that offset = server - local lies in [s - t1, s - t0]: the relay stamped it
// somewhere inside the round trip. The estimate keeps the last kWindow exchanges and takes
// the middle of the tightest bounds among them, so it rests on the fastest legs seen in
// each direction and ignores exchanges slowed by queues, resends or late polls. Ping is
// the smoothed round trip.

#include <array>
#include <cstddef>

namespace net {

class ServerTimeEstimate {
 public:
  static constexpr std::size_t kWindow = 256;

  void addSample(double sentAt, double serverTime, double receivedAt);
  void reset();

  bool hasEstimate() const { return count_ > 0; }
  double offset() const { return offset_; }
  double serverTime(double localNow) const { return localNow + offset_; }
  // Smoothed round trip in milliseconds, 0 before the first exchange.
  int pingMs() const;
  std::size_t samples() const { return count_; }

 private:
  struct Bounds {
    double low = 0.0;
    double high = 0.0;
  };

  std::array<Bounds, kWindow> window_{};
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  double offset_ = 0.0;
  double smoothedRtt_ = 0.0;
  double lastReceivedAt_ = 0.0;
};

}  // namespace net
