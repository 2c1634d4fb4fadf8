/*
 * Asks a relay for its statistics over a short-lived connection and gives back the answer, or
 * nothing. The exchange advances through transport callbacks: connecting sends Hello, Welcome
 * triggers the stats request, and the reply is stored. The run loop services the transport and
 * watches the two members the callbacks set, so a refusal or a disconnect ends the wait early.
 */
#include "RelayStatsProbe.h"

#include "net/Codec.h"
#include "net/EnetTransport.h"
#include "net/SecureChannel.h"

#include <chrono>

namespace load {
namespace {

class Probe final : public net::TransportHandler {
 public:
  explicit Probe(std::unique_ptr<net::Transport> transport) : transport_(std::move(transport)) {}

  std::optional<net::msg::StatsReply> run(double timeoutSeconds) {
    // The wait ends at the first of a reply, a failure or the deadline. The last two leave the
    // reply empty, so the caller cannot tell a timeout from a refusal.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!reply_ && !failed_ && std::chrono::steady_clock::now() < deadline) transport_->service(*this, 5);
    return reply_;
  }

 private:
  template <class M>
  void send(const M& message) {
    net::Buffer bytes;
    if (net::encode(message, bytes)) transport_->send(net::kServerPeer, bytes);
    transport_->flush();
  }
  void onConnect(net::PeerId) override {
    send(net::msg::Hello{net::kProtocolVersion, "salvo-relay-load-probe", keys_.publicKey(), 0.0});
  }
  void onDisconnect(net::PeerId) override { failed_ = true; }
  void onReceive(net::PeerId, net::Bytes packet) override {
    net::RelayMessage message;
    // A packet that does not decode is skipped, and the wait goes on.
    if (!net::decode(packet, message)) return;
    if (std::holds_alternative<net::msg::Welcome>(message)) send(net::msg::StatsRequest{});
    if (auto* stats = std::get_if<net::msg::StatsReply>(&message)) reply_ = *stats;
    if (std::holds_alternative<net::msg::ServerFull>(message)) failed_ = true;
  }

  std::unique_ptr<net::Transport> transport_;
  net::KeyPair keys_;
  std::optional<net::msg::StatsReply> reply_;
  bool failed_ = false;
};

}  // namespace

std::optional<net::msg::StatsReply> askRelayStats(const std::string& address, double timeoutSeconds) {
  std::unique_ptr<net::Transport> transport = net::EnetTransport::dial(address);
  if (transport == nullptr) return std::nullopt;
  Probe probe(std::move(transport));
  return probe.run(timeoutSeconds);
}

}  // namespace load
