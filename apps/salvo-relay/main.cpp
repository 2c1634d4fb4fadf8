// salvo-relay: the room networking service on UDP. See docs/protocol.md ("Running the relay").

#include "net/Clock.h"
#include "net/EnetTransport.h"
#include "net/RelayHosts.h"
#include "net/Types.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// Where the relay keeps its identity unless told: its data directory, as the XDG rules say.
std::filesystem::path defaultKeyFile() {
  // An empty variable counts as unset. With XDG_DATA_HOME=/data the key is
  // /data/salvo-relay/relay.key.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    return std::filesystem::path(data) / "salvo-relay" / "relay.key";
  }
  const char* home = std::getenv("HOME");
  // Without a usable HOME the path is relative to the working directory, so starting the relay
  // from another directory looks for a different key file and gives it another identity.
  return std::filesystem::path(home != nullptr && *home != '\0' ? home : ".") / ".local" / "share" / "salvo-relay" /
         "relay.key";
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"salvo-relay: lobbies, rooms and remote calls for Salvo over UDP"};
  std::uint16_t port = net::kDefaultRelayPort;
  std::string bind;
  std::size_t maxPlayers = 1000;
  std::string logLevel = "info";
  double healthSeconds = 0.0;
  std::size_t hosts = net::defaultRelayHosts();
  app.add_option("--port", port, "UDP port to listen on; 0 picks a free one")->capture_default_str();
  app.add_option("--hosts", hosts,
                 "loops that share the rooms, each on a core of its own and on the next UDP port after --port")
      ->check(CLI::Range(1, 16))
      ->capture_default_str();
  app.add_option("--bind", bind, "address to listen on (default: every address)");
  app.add_option("--max-players", maxPlayers, "players the relay holds at once; one more hears \"server full\"")
      ->check(CLI::Range(1, 4000))
      ->capture_default_str();
  app.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))
      ->capture_default_str();
  app.add_option("--health-seconds", healthSeconds, "log a health line (rooms, players, messages/s) this often; 0: never")
      ->check(CLI::NonNegativeNumber);
  // Declared before the options below so that its own field defaults are what the help text shows
  // and what holds when a flag is absent.
  net::RelayOptions options;
  std::string keyFile = defaultKeyFile().string();
  app.add_option("--key-file", keyFile, "the relay's identity key, made there on first start; clients pin it")
      ->capture_default_str();
  app.add_option("--hello-seconds", options.helloTimeout, "close a connection that has not said hello this long")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--lobby-seconds", options.lobbyTimeout, "close a player that stays in the lobby this long")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--max-per-address", options.maxPerAddress, "connections at once from one address")
      ->check(CLI::Range(1, 4000))
      ->capture_default_str();
  // The flag is in KiB but the relay counts bytes, so the default is divided here and multiplied
  // back after parsing. The division rounds down: a default that is not a whole number of KiB
  // would lose its remainder even when the flag is not given.
  std::size_t maxQueuedKib = options.maxQueuedBytes / 1024;
  app.add_option("--max-queued-kib", maxQueuedKib,
                 "KiB waiting to reach one client before it is dropped as too slow")
      ->check(CLI::Range(16, 1024 * 1024))
      ->capture_default_str();
  app.add_flag("--limit-loopback", options.limitLoopback, "hold loopback connections to --max-per-address too");
  CLI11_PARSE(app, argc, argv);
  options.maxQueuedBytes = maxQueuedKib * 1024;

  auto log = spdlog::stderr_color_mt("relay");
  log->set_level(spdlog::level::from_str(logLevel));

  // SIGINT and SIGTERM are taken by a thread of their own, which stops the loop cleanly.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before any thread is started, because new threads inherit the mask. A thread with
  // these signals unblocked could receive one and end the process by the default action, bypassing
  // the sigwait below.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::string keyError;
  // The identity is settled before listening, so a key that cannot be read or made ends the
  // program before it has announced a port.
  std::shared_ptr<net::RelayIdentity> identity = net::RelayIdentity::loadOrCreate(keyFile, keyError);
  if (identity == nullptr) {
    log->error("{}", keyError);
    return 1;
  }
  options.identity = identity;

  // Declared before the relay, and so destroyed after it.
  net::SteadyClock clock;
  options.maxPlayers = maxPlayers;
  options.healthSeconds = healthSeconds;
  options.log = log;
  std::string listenError;
  std::unique_ptr<net::RelayHosts> relay =
      net::RelayHosts::listen(net::RelayHostsOptions{bind, port, hosts, options}, clock, listenError);
  if (relay == nullptr) {
    log->error("{}", listenError);
    return 1;
  }

  // One line on stdout for scripts and tests that started the relay on port 0.
  std::printf("salvo-relay listening on port %u\n", static_cast<unsigned>(relay->port()));
  // Stdout is block-buffered when it is a pipe, so without the flush a script waiting for the port
  // would see nothing while the relay runs.
  std::fflush(stdout);
  // With several hosts the log lists each port, since the rooms are spread over them and a
  // firewall has to let them all through.
  if (hosts == 1) {
    log->info("listening on UDP port {} for up to {} players", relay->port(), maxPlayers);
  } else {
    log->info("listening on UDP port {} for up to {} players; rooms on {} hosts, ports {}", relay->port(), maxPlayers,
              hosts, fmt::join(relay->ports(), ", "));
  }
  // Only the public half of the key is logged, in hex.
  log->info("identity key {} (from {}): clients may pin it as network.relay_key", net::toHex(identity->publicKey()),
            keyFile);

  relay->start();
  int signal = 0;
  // The main thread itself waits here, and takes the blocked signal as a return value instead of
  // through a handler. That leaves it free to log and call stop() as ordinary code, which a signal
  // handler could not safely do.
  sigwait(&stopSignals, &signal);
  log->info("signal {}: stopping", signal);
  relay->stop();
  log->info("stopped");
  return 0;
}
