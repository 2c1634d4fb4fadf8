#pragma once
// What the relay and the client need from a network: connections to peers and one reliable,
// ordered channel per connection. Two implementations: ENet over UDP (EnetTransport) and an
// in-process network with simulated latency, jitter and loss (VirtualNetwork).
//
// A transport is driven by its owner's thread only: `service` hands every pending event to
// the handler, in arrival order, and returns; nothing calls back from elsewhere.

#include "net/Wire.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace net {

// A connection, as one transport names it. A client's transport calls its relay kServerPeer.
using PeerId = std::uint32_t;
inline constexpr PeerId kServerPeer = 0;

class TransportHandler {
 public:
  virtual ~TransportHandler() = default;
  // A connection is up (for a client: its connection to the relay).
  virtual void onConnect(PeerId peer) = 0;
  // A connection is gone or never came up. May arrive for a peer the handler already
  // dropped itself; handlers ignore peers they do not know.
  virtual void onDisconnect(PeerId peer) = 0;
  // One whole packet, valid for the duration of the call.
  virtual void onReceive(PeerId peer, Bytes packet) = 0;
};

class Transport {
 public:
  virtual ~Transport() = default;

  // Queues one packet on the peer's reliable ordered channel. False if the peer is gone.
  virtual bool send(PeerId peer, Bytes packet) = 0;
  // Queues the same packet to every peer in the list (one copy where the network allows).
  virtual void broadcast(std::span<const PeerId> peers, Bytes packet);
  // Sends what is queued now rather than at the next service.
  virtual void flush() {}
  // Closes a connection after what is already queued to it; no more packets from it reach
  // the handler.
  virtual void disconnect(PeerId peer) = 0;
  // Closes a connection at once, throwing away what is queued to it.
  virtual void disconnectNow(PeerId peer) { disconnect(peer); }
  // Bytes queued to the peer and not yet acknowledged by it; 0 where nothing is counted.
  virtual std::size_t queuedBytes(PeerId) const { return 0; }
  // Hands pending events to the handler, waiting up to waitMs for the first.
  virtual void service(TransportHandler& handler, int waitMs) = 0;
  // How the log names a peer (its address where there is one).
  virtual std::string describe(PeerId peer) const;
  // The peer's network address without its port ("127.0.0.1"), for limits per address;
  // empty where the network has no addresses.
  virtual std::string hostOf(PeerId) const { return {}; }
  // A client's connection that never came up because the relay's host answered that nothing
  // listens on that port (rather than not answering at all).
  virtual bool refused() const { return false; }
};

inline std::string Transport::describe(PeerId peer) const { return "peer " + std::to_string(peer); }

inline void Transport::broadcast(std::span<const PeerId> peers, Bytes packet) {
  for (PeerId peer : peers) send(peer, packet);
}

}  // namespace net
