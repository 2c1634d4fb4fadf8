#include "net/RelayHosts.h"

#include "net/EnetTransport.h"

#include <fmt/core.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>

namespace net {
namespace {
// ENet's own bound on one host's connections.
constexpr std::size_t kMaxPeersPerHost = 4095;
// Beyond the players: one more can still be told the relay is full, and probes get in.
constexpr std::size_t kSparePeers = 64;
}  // namespace

std::size_t defaultRelayHosts() {
  // The cores this process may run on (a container's or a taskset's), not all the machine's.
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const std::size_t cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? static_cast<std::size_t>(CPU_COUNT(&cpus))
                                                                          : std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(cores / 2, 1, 4);
}

std::unique_ptr<RelayHosts> RelayHosts::listen(RelayHostsOptions options, const Clock& clock, std::string& error) {
  const std::size_t count = std::max<std::size_t>(options.hosts, 1);
  std::unique_ptr<RelayHosts> relay(new RelayHosts);
  relay->directory_ = std::make_shared<RoomDirectory>(count);
  if (!options.relay.identity) options.relay.identity = std::make_shared<const RelayIdentity>();
  options.relay.directory = relay->directory_;
  // Every player comes to the first host, and any host may be given most of the rooms.
  const std::size_t peers = std::min(kMaxPeersPerHost, options.relay.maxPlayers + kSparePeers);

  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t wanted = options.port == 0 ? 0 : static_cast<std::uint16_t>(options.port + i);
    if (options.port != 0 && wanted < options.port) {
      error = fmt::format("no UDP port left after {} for host {}", options.port, i);
      return nullptr;
    }
    std::unique_ptr<EnetTransport> transport = EnetTransport::listen(options.bind, wanted, peers);
    if (transport == nullptr) {
      error = fmt::format("cannot listen on UDP port {}{}{}", wanted, options.bind.empty() ? "" : " of ", options.bind);
      return nullptr;
    }
    relay->ports_.push_back(transport->port());
    relay->directory_->setPort(i, transport->port());
    options.relay.host = i;
    relay->hosts_.push_back(std::make_unique<Relay>(std::move(transport), clock, options.relay));
  }
  return relay;
}

RelayHosts::~RelayHosts() { stop(); }

void RelayHosts::start(int waitMs) {
  if (!loops_.empty()) return;
  for (std::size_t i = 0; i < hosts_.size(); ++i) {
    loops_.emplace_back([host = hosts_[i].get(), waitMs] { host->run(waitMs); });
    pthread_setname_np(loops_.back().native_handle(), fmt::format("relay-{}", i).c_str());  // for top and perf
  }
}

void RelayHosts::stop() {
  for (const auto& host : hosts_) host->stop();
  for (std::thread& loop : loops_) loop.join();
  loops_.clear();
}

}  // namespace net
