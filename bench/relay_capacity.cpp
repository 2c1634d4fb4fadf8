// How many rooms and players one core of the relay holds at the game's message rate, and
// the latency a call picks up on the way. The relay runs on a thread of its own over
// loopback UDP; the load generator's players (apps/salvo-relay-load) run on this thread.
// The relay's share of a core is the CPU time of its loop; what one core holds is the
// players served divided by that share.

#include "../apps/salvo-relay-load/LoadRun.h"
#include "net/Clock.h"
#include "net/EnetTransport.h"
#include "net/Relay.h"

#include <fmt/core.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <thread>

int main() {
  net::SteadyClock clock;
  net::RelayOptions options;
  options.maxPlayers = 2000;
  options.log = std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
  auto transport = net::EnetTransport::listen("127.0.0.1", 0, options.maxPlayers + 64);
  std::string address = "127.0.0.1:" + std::to_string(transport->port());
  net::Relay relay(std::move(transport), clock, options);
  std::thread loop([&relay] { relay.run(5); });

  fmt::print("relay capacity at the game's pace (10 players a room, about 1.05 calls per player per second)\n");
  fmt::print("  {:>5} {:>7} {:>10} {:>9} {:>9} {:>9} {:>14}\n", "rooms", "players", "calls/s", "p50 ms", "p99 ms",
             "relay %", "players/core");
  for (int rooms : {5, 20, 40}) {
    load::LoadOptions load;
    load.server = address;
    load.rooms = rooms;
    load.players = 10;
    load.seconds = 6.0;
    load.seed = static_cast<std::uint64_t>(rooms);
    load.pollSeconds = 0.002;
    load::LoadReport r = load::runLoad(load);
    if (!r.ok) {
      fmt::print("  {} rooms: {}\n", rooms, r.error);
      continue;
    }
    double perCore = r.relayCpuPercent > 0.0 ? static_cast<double>(r.clients) / (r.relayCpuPercent / 100.0) : 0.0;
    fmt::print("  {:>5} {:>7} {:>10.0f} {:>9.2f} {:>9.2f} {:>9.1f} {:>14.0f}{}\n", rooms, r.clients,
               static_cast<double>(r.sent) / r.seconds, r.p50Ms, r.p99Ms, r.relayCpuPercent, perCore,
               r.lost() > 0 ? fmt::format("   ({} lost)", r.lost()) : "");
  }
  relay.stop();
  loop.join();
  return 0;
}
