#pragma once
// The transport over UDP: ENet, one reliable ordered channel per connection.
//
// Packets above kMaxEnetPacketBytes are refused by ENet itself (the sender's connection
// stalls and times out); everything smaller reaches the handler, which applies the
// protocol's own, smaller bound and can say why it drops a client. A connection that stops
// answering is given up after 3 to 10 seconds; one that does not come up, after 5.

#include "net/Transport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace net {

inline constexpr std::size_t kMaxEnetPacketBytes = 64 * 1024;

// "host:port" with another port: the host of `address` (as dial() reads it) on `port`.
std::string withPort(std::string_view address, std::uint16_t port);

class EnetTransport final : public Transport {
 public:
  // A relay's endpoint on a UDP port of the given address ("" or "0.0.0.0" for every
  // address; port 0 for any free port). nullptr when the socket cannot be opened.
  static std::unique_ptr<EnetTransport> listen(std::string_view host, std::uint16_t port, std::size_t maxPeers);
  // A client's connection to "host:port" (the port defaults to kDefaultRelayPort). nullptr
  // when the address does not parse or resolve; otherwise the connection is under way and
  // its outcome comes to the handler as onConnect or onDisconnect.
  static std::unique_ptr<EnetTransport> dial(std::string_view address);

  ~EnetTransport() override;
  EnetTransport(const EnetTransport&) = delete;
  EnetTransport& operator=(const EnetTransport&) = delete;

  // The UDP port this endpoint is bound to.
  std::uint16_t port() const;
  // The socket's descriptor, for a caller that waits on many endpoints at once (epoll).
  int socketHandle() const;

  bool send(PeerId peer, Bytes packet) override;
  void broadcast(std::span<const PeerId> peers, Bytes packet) override;
  void flush() override;
  void disconnect(PeerId peer) override;
  void disconnectNow(PeerId peer) override;
  std::size_t queuedBytes(PeerId peer) const override;
  void service(TransportHandler& handler, int waitMs) override;
  std::string describe(PeerId peer) const override;
  std::string hostOf(PeerId peer) const override;
  bool refused() const override;

 private:
  struct Impl;
  explicit EnetTransport(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace net
