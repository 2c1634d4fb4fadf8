// How many players one core of the relay holds at the game's message rate, and the latency
// a call picks up on the way. The relay runs as salvo-relay does, its hosts each on a thread
// of its own over loopback UDP; the load generator's players (apps/salvo-relay-load) run on
// other threads, several at the larger size, all sending in one shared window. Every player
// connects to the first host and is sent to its room's host, as in the game. The relay's
// share of a core is the CPU time of its hosts' loops together; what one core holds is the
// players served divided by that share. Each call's latency is from its sender's call() to
// its receiver's poll(): what the relay, the two ENet hops and loopback add together.
//
// RELAY_HOSTS=K runs K hosts instead of salvo-relay's default for this machine.

#include "../apps/salvo-relay-load/LoadRun.h"
#include "net/Clock.h"
#include "net/RelayHosts.h"

#include <fmt/core.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPlayersPerRoom = 10;
constexpr int kMaxPlayers = 4000;
// Load threads at 4,000 players: with fewer, the time a thread takes to get round its own
// thousand clients shows in the latency it measures.
constexpr int kLoadThreadsAt4000 = 8;
constexpr double kGoalPlayersPerCore = 4000.0;
constexpr double kGoalP99Ms = 1.0;

struct Row {
  bool ok = false;
  std::string error;
  std::size_t players = 0;
  double callsPerSecond = 0.0;
  double p50Ms = 0.0;
  double p99Ms = 0.0;
  double relayPercent = 0.0;
  std::uint64_t lost = 0;
  double perCore() const { return relayPercent > 0.0 ? static_cast<double>(players) / (relayPercent / 100.0) : 0.0; }
};

// `rooms` rooms of ten, spread over `threads` load generators that send in one window.
Row measure(const std::string& address, int rooms, int threads) {
  load::StartLine start(threads);
  std::vector<load::LoadReport> reports(static_cast<std::size_t>(threads));
  std::vector<std::thread> generators;
  for (int t = 0; t < threads; ++t) {
    generators.emplace_back([&, t] {
      load::LoadOptions load;
      load.server = address;
      load.rooms = rooms / threads;
      load.players = kPlayersPerRoom;
      load.seconds = 6.0;
      load.seed = static_cast<std::uint64_t>(rooms * 100 + t + 1);
      load.pollSeconds = 0.002;
      load.start = &start;
      reports[static_cast<std::size_t>(t)] = load::runLoad(load);
    });
  }
  for (std::thread& g : generators) g.join();

  Row row;
  std::vector<double> latencies;
  double relayPercent = 0.0;
  for (const load::LoadReport& r : reports) {
    if (!r.ok) {
      if (row.error.empty() || r.error != "another load run failed") row.error = r.error;
      continue;
    }
    row.players += r.clients;
    row.callsPerSecond += static_cast<double>(r.sent) / r.seconds;
    row.lost += r.lost();
    latencies.insert(latencies.end(), r.latenciesMs.begin(), r.latenciesMs.end());
    // Every generator asks the relay for its CPU over nearly the same window; the mean
    // smooths the small offsets between their windows.
    relayPercent += r.relayCpuPercent / static_cast<double>(threads);
  }
  if (!row.error.empty()) return row;
  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double q) {
    if (latencies.empty()) return 0.0;
    return latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(q * static_cast<double>(latencies.size())))];
  };
  row.p50Ms = at(0.50);
  row.p99Ms = at(0.99);
  row.relayPercent = relayPercent;
  row.ok = true;
  return row;
}

void raiseFileLimit() {
  // Every load player is a UDP socket of its own.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main() {
  raiseFileLimit();
  net::SteadyClock clock;
  net::RelayHostsOptions options;
  options.bind = "127.0.0.1";
  options.port = 0;
  options.hosts = net::defaultRelayHosts();
  if (const char* hosts = std::getenv("RELAY_HOSTS"); hosts != nullptr && std::atoi(hosts) > 0) {
    options.hosts = static_cast<std::size_t>(std::atoi(hosts));
  }
  options.relay.maxPlayers = kMaxPlayers + 64;  // the load tool's stats probes come on top
  options.relay.log = std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
  std::string error;
  std::unique_ptr<net::RelayHosts> relay = net::RelayHosts::listen(options, clock, error);
  if (relay == nullptr) {
    fmt::print("relay capacity: {}\n", error);
    return 1;
  }
  std::string address = "127.0.0.1:" + std::to_string(relay->port());
  relay->start(5);

  fmt::print("relay capacity at the game's pace (10 players a room, about 1.05 calls per player per second), "
             "{} relay hosts\n",
             options.hosts);
  fmt::print("  {:>5} {:>7} {:>8} {:>10} {:>9} {:>9} {:>9} {:>14}\n", "rooms", "players", "loaders", "calls/s",
             "p50 ms", "p99 ms", "relay %", "players/core");
  Row at4000;
  for (auto [rooms, threads] : {std::pair{40, 1}, std::pair{400, kLoadThreadsAt4000}}) {
    Row r = measure(address, rooms, threads);
    if (!r.ok) {
      fmt::print("  {} rooms: {}\n", rooms, r.error);
      continue;
    }
    fmt::print("  {:>5} {:>7} {:>8} {:>10.0f} {:>9.2f} {:>9.2f} {:>9.1f} {:>14.0f}{}\n", rooms, r.players, threads,
               r.callsPerSecond, r.p50Ms, r.p99Ms, r.relayPercent, r.perCore(),
               r.lost > 0 ? fmt::format("   ({} lost)", r.lost) : "");
    if (r.players == kMaxPlayers) at4000 = r;
  }
  relay->stop();

  if (!at4000.ok) {
    fmt::print("relay_players_per_core_at_4000=failed goal>={:.0f}\n", kGoalPlayersPerCore);
    fmt::print("relay_p99_added_ms_at_4000=failed goal<={:.1f}\n", kGoalP99Ms);
    return 1;
  }
  fmt::print("relay_players_per_core_at_4000={:.0f} goal>={:.0f}\n", at4000.perCore(), kGoalPlayersPerCore);
  fmt::print("relay_p99_added_ms_at_4000={:.2f} goal<={:.1f}\n", at4000.p99Ms, kGoalP99Ms);
  return 0;
}
