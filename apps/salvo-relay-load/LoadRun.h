#pragma once
// Fills rooms on a relay with clients that send remote calls at the game's pace, and
// measures what comes through.
//
// The game's pace, per ship: a course change ("startShipRotation", secure, to all) every
// 2 to 5 s, a shot ("ShootLR" or "ShootSR", secure, to all) every 1 to 2 s, and now and
// then something else (damage, points, a chat line) every 5 to 15 s: about 1.05 calls a
// second. `rate`, when set, scales that to so many calls per player per second. Every call
// carries its send time as a last argument, so each delivery gives one latency.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace load {

struct StartLine;

struct LoadOptions {
  std::string server = "127.0.0.1:7350";
  int rooms = 1;
  int players = 10;
  double seconds = 10.0;
  double rate = 0.0;        // calls per player per second; 0 for the game's own pace
  double pollSeconds = 0.001;
  std::uint64_t seed = 1;
  // Runs on several threads that share a start line begin sending together once all their
  // rooms are full, so one window of load is measured; null for a run on its own.
  struct StartLine* start = nullptr;
};

// Where runs on several threads wait for each other, their clients kept polled meanwhile.
struct StartLine {
  explicit StartLine(int runs) : runs(runs) {}
  const int runs;
  std::atomic<int> ready{0};
  std::atomic<bool> failed{false};
};

struct LoadReport {
  bool ok = false;
  std::string error;
  std::size_t clients = 0;
  std::uint64_t sent = 0;
  std::uint64_t expected = 0;   // deliveries the sent calls should make
  std::uint64_t delivered = 0;
  std::uint64_t connectionsLost = 0;
  double p50Ms = 0.0;
  double p99Ms = 0.0;
  double maxMs = 0.0;
  double seconds = 0.0;         // how long the calls were sent for
  double relayCpuPercent = -1.0;  // of one core, while loaded; -1 when unknown
  double relayMessagesPerSecond = 0.0;
  std::vector<double> latenciesMs;  // every delivery's, sorted

  std::uint64_t lost() const { return expected > delivered ? expected - delivered : 0; }
};

LoadReport runLoad(const LoadOptions& options);

}  // namespace load
