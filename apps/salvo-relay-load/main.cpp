// salvo-relay-load: fills rooms on a relay with clients that play at the game's pace and
// prints what got through, how fast, and what it cost the relay.

#include "LoadRun.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>
#include <sys/resource.h>

int main(int argc, char** argv) {
  CLI::App app{"salvo-relay-load: rooms of clients sending calls at the game's pace"};
  load::LoadOptions options;
  // Required here, although LoadOptions has a default address: a run from the command line must
  // name its target.
  app.add_option("--server", options.server, "the relay, HOST:PORT")->required();
  app.add_option("--rooms", options.rooms, "rooms to fill")->check(CLI::Range(1, 400))->capture_default_str();
  app.add_option("--players", options.players, "players per room")->check(CLI::Range(1, 64))->capture_default_str();
  app.add_option("--seconds", options.seconds, "how long to send")->check(CLI::Range(1.0, 1800.0))->capture_default_str();
  app.add_option("--rate", options.rate, "calls per player per second (default: the game's pace, about 1.05)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--seed", options.seed, "for the players' timing")->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  // Every client is a UDP socket of its own: thousands of them need more than the usual 1024.
  rlimit files{};
  // Raises the soft limit to the hard one, which needs no extra privilege: with 1024 soft and 4096
  // hard, the run gets 4096. A failure is ignored and the run goes on under the old limit.
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  fmt::print("salvo-relay-load: {} rooms x {} players for {:.0f} s against {}\n", options.rooms, options.players,
             options.seconds, options.server);
  load::LoadReport r = load::runLoad(options);
  if (!r.ok) {
    fmt::print(stderr, "salvo-relay-load: {}\n", r.error);
    return 1;
  }
  // Averages over clients and the measured sending time, not the requested one: 105 calls from 10
  // clients in 10 s print as 1.05. A successful run has at least one client, so the division has a
  // nonzero count.
  fmt::print("calls sent           {} ({:.2f} per player per second)\n", r.sent,
             static_cast<double>(r.sent) / static_cast<double>(r.clients) / r.seconds);
  fmt::print("deliveries expected  {}\n", r.expected);
  fmt::print("delivered            {}\n", r.delivered);
  fmt::print("lost                 {}\n", r.lost());
  fmt::print("connections lost     {}\n", r.connectionsLost);
  fmt::print("latency p50          {:.2f} ms\n", r.p50Ms);
  fmt::print("latency p99          {:.2f} ms\n", r.p99Ms);
  fmt::print("latency max          {:.2f} ms\n", r.maxMs);
  // The figure stays at -1 unless the stats requests before and after the load were both answered
  // and the relay's uptime grew between them.
  if (r.relayCpuPercent >= 0.0) {
    fmt::print("relay cpu            {:.1f} % of one core ({:.0f} messages/s in)\n", r.relayCpuPercent,
               r.relayMessagesPerSecond);
  } else {
    fmt::print("relay cpu            unknown (the relay did not answer the stats request)\n");
  }
  // Scripts can use the exit status: one missing delivery or one lost connection gives 1, the same
  // as a run that could not be completed. Deliveries beyond the expected number count as no loss.
  return r.lost() == 0 && r.connectionsLost == 0 ? 0 : 1;
}
