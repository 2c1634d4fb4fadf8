/*
 * One worker thread does all the forwarding: it reads a datagram, decides at once whether it is
 * lost, queues the survivors with a due time, and sends each when that time has come. Clients talk
 * to one front socket, while each client has a separate socket towards the relay, so replies can
 * be matched to their client. Other threads only start a blackout, under the mutex, or set the
 * atomic stop flag; the sockets, maps and queue belong to the worker until it has been joined.
 */
#pragma once
// A UDP proxy on loopback in front of a relay, for tests of bad networks: each datagram,
// either way, is lost with a given chance or delivered after a given delay; a blackout
// drops everything for a while. Every client address gets its own way to the relay, as a
// NAT would give it. Runs on a thread of its own until destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <queue>
#include <random>
#include <thread>
#include <vector>

namespace net::testing {

class LossyProxy {
 public:
  // `loss` is a fraction from 0 to 1. Binding to port 0 lets the system choose a free port, which
  // is then read back. The thread starts last, since it uses the front socket at once.
  LossyProxy(std::uint16_t relayPort, double loss, double latencySeconds)
      : loss_(loss), latency_(latencySeconds), relay_(loopback(relayPort)) {
    front_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at = loopback(0);
    ::bind(front_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t n = sizeof at;
    ::getsockname(front_, reinterpret_cast<sockaddr*>(&at), &n);
    port_ = ntohs(at.sin_port);
    thread_ = std::thread([this] { loop(); });
  }
  // The join must come before the closes, because the worker still polls and sends on these
  // sockets. Datagrams still queued are discarded.
  ~LossyProxy() {
    stop_ = true;
    thread_.join();
    ::close(front_);
    for (auto& [key, fd] : upstream_) ::close(fd);
  }
  LossyProxy(const LossyProxy&) = delete;
  LossyProxy& operator=(const LossyProxy&) = delete;

  std::uint16_t port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Nothing gets through, either way, for `seconds` from now.
  void blackout(double seconds) {
    std::lock_guard lock(mutex_);
    // A new call replaces the previous end time, even with an earlier one.
    darkUntil_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Datagram {
    Clock::time_point at;
    int fd;
    sockaddr_in to;
    std::vector<std::uint8_t> bytes;
    // With std::greater this puts the earliest due time on top of the queue.
    bool operator>(const Datagram& o) const { return at > o.at; }
  };

  static sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
  }
  // The port fills the low 16 bits and the address the bits above, so two clients share a key only
  // if both match. The values stay in network byte order, which is enough for a lookup.
  static std::uint64_t keyOf(const sockaddr_in& a) {
    return (static_cast<std::uint64_t>(a.sin_addr.s_addr) << 16) | a.sin_port;
  }

  // The decision is made once, on arrival, so a datagram already queued still goes out if a
  // blackout begins. The draw lies in [0, 1): with a loss of 0.30, 0.29 is dropped and 0.30
  // passes, and a loss of 0 drops nothing.
  bool passes() {
    std::lock_guard lock(mutex_);
    if (Clock::now() < darkUntil_) return false;
    return std::uniform_real_distribution<double>(0, 1)(random_) >= loss_;
  }
  void later(int fd, const sockaddr_in& to, const std::uint8_t* data, std::size_t n) {
    if (!passes()) return;
    auto delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(latency_));
    // The bytes are copied because the caller reuses its buffer for the next datagram.
    queue_.push({Clock::now() + delay, fd, to, std::vector<std::uint8_t>(data, data + n)});
  }

  void loop() {
    std::uint8_t buffer[65536];
    while (!stop_) {
      // `fds` and `clients` run in parallel and are rebuilt each round to take in new clients.
      // Index 0 is the front socket, with a blank entry as its client.
      std::vector<pollfd> fds{{front_, POLLIN, 0}};
      std::vector<sockaddr_in> clients{{}};
      for (auto& [key, fd] : upstream_) {
        fds.push_back({fd, POLLIN, 0});
        clients.push_back(clientOf_[key]);
      }
      ::poll(fds.data(), fds.size(), 1);
      for (std::size_t i = 0; i < fds.size(); ++i) {
        if (!(fds[i].revents & POLLIN)) continue;
        sockaddr_in from{};
        socklen_t n = sizeof from;
        ssize_t got = ::recvfrom(fds[i].fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &n);
        if (got <= 0) continue;
        if (i == 0) {
          std::uint64_t key = keyOf(from);
          auto it = upstream_.find(key);
          // A first datagram from an unknown address opens its socket here; replies on it are
          // polled from the next round on.
          if (it == upstream_.end()) {
            int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in any = loopback(0);
            ::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any);
            it = upstream_.emplace(key, fd).first;
            clientOf_[key] = from;
          }
          later(it->second, relay_, buffer, static_cast<std::size_t>(got));
        } else {
          // Replies leave through the front socket, so the client sees them come from the address
          // it dialled.
          later(front_, clients[i], buffer, static_cast<std::size_t>(got));
        }
      }
      while (!queue_.empty() && queue_.top().at <= Clock::now()) {
        const Datagram& d = queue_.top();
        ::sendto(d.fd, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&d.to), sizeof d.to);
        // `d` refers into the queue, so the pop has to follow the send.
        queue_.pop();
      }
    }
  }

  double loss_, latency_;
  sockaddr_in relay_;
  int front_ = -1;
  std::uint16_t port_ = 0;
  std::map<std::uint64_t, int> upstream_;
  std::map<std::uint64_t, sockaddr_in> clientOf_;
  std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>> queue_;
  std::mt19937_64 random_{7};
  std::mutex mutex_;
  Clock::time_point darkUntil_{};
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

}  // namespace net::testing
