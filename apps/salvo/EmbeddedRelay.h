#pragma once
// A room relay inside the game's own process, on a background thread, so that one command
// plays the game on one machine and, with LAN play switched on, others on the LAN can join it.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "net/Clock.h"
#include "net/Relay.h"

namespace salvo {

class EmbeddedRelay {
 public:
  // Listens at `port` (0: any free port) on loopback, or on every address for LAN play.
  // Null when the port is taken; the caller then joins whatever relay already listens there.
  static std::unique_ptr<EmbeddedRelay> start(std::uint16_t port, bool lanPlay = false);
  ~EmbeddedRelay();

  std::uint16_t port() const { return port_; }
  // The relay's identity, made fresh at each start: the game pins it directly.
  const net::PublicKey& identityKey() const { return relay_->identityKey(); }
  // "127.0.0.1:port": where this machine's game connects.
  std::string address() const;

 private:
  EmbeddedRelay() = default;
  net::SteadyClock clock_;
  std::unique_ptr<net::Relay> relay_;
  std::thread thread_;
  std::uint16_t port_ = 0;
};

}  // namespace salvo
