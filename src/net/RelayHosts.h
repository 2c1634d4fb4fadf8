#pragma once
// A relay on several hosts: each an ENet endpoint on a port of its own, with its own loop on
// a thread of its own, all sharing one RoomDirectory and one identity. Clients connect to the
// first host. A room lives whole on one host; a client that creates or joins a room on
// another host is redirected there (docs/protocol.md, "Hosts").
//
// Why: one loop is one core, and every call of a room waits in its host's one queue. Rooms
// are independent, so the hosts never wait for each other; each walks only its own peers.

#include "net/Clock.h"
#include "net/Relay.h"
#include "net/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace net {

// How many hosts a relay runs unless told: a loop a core, on half the cores it may use, at
// most four (past that each host walks its peers for few calls, and the cores serve better
// as more relays).
std::size_t defaultRelayHosts();

struct RelayHostsOptions {
  std::string bind;                         // "" for every address
  std::uint16_t port = kDefaultRelayPort;   // the first host's; the others take the ports after it (all free ones for 0)
  std::size_t hosts = 1;
  RelayOptions relay;                       // for every host; maxPlayers counts the whole relay
};

class RelayHosts {
 public:
  // The hosts, listening but not yet running; nullptr, with why in `error`, when a port
  // cannot be opened.
  static std::unique_ptr<RelayHosts> listen(RelayHostsOptions options, const Clock& clock, std::string& error);
  ~RelayHosts();
  RelayHosts(const RelayHosts&) = delete;
  RelayHosts& operator=(const RelayHosts&) = delete;

  // Every host's loop on a thread of its own ("relay-0", "relay-1", ...), until stop().
  void start(int waitMs = 5);
  // Thread-safe: stops every loop; returns once they have all returned.
  void stop();

  // The first host's port is where clients connect.
  std::uint16_t port() const { return ports_.front(); }
  const std::vector<std::uint16_t>& ports() const { return ports_; }
  const PublicKey& identityKey() const { return hosts_.front()->identityKey(); }
  const RoomDirectory& directory() const { return *directory_; }

 private:
  RelayHosts() = default;

  std::shared_ptr<RoomDirectory> directory_;
  std::vector<std::unique_ptr<Relay>> hosts_;
  std::vector<std::uint16_t> ports_;
  std::vector<std::thread> loops_;
};

}  // namespace net
