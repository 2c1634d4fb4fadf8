#pragma once
// A hand-driven connection to the relay for tests that must say what no real client says:
// forged senders, garbage, oversized packets. It speaks the protocol only as far as asked.

#include "net/Codec.h"
#include "net/RoomCipher.h"
#include "net/SecureChannel.h"
#include "net/Transport.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace net::testing {

class RawPeer final : public TransportHandler {
 public:
  explicit RawPeer(std::unique_ptr<Transport> transport) : transport_(std::move(transport)) {}

  void pump() {
    transport_->service(*this, 0);
    transport_->flush();
  }

  bool sendBytes(Bytes packet) { return transport_->send(kServerPeer, packet); }
  template <class Message>
  bool send(const Message& message) {
    Buffer bytes;
    return encode(message, bytes) && sendBytes(bytes);
  }
  // Sends a message sealed with this connection's keys (after the welcome).
  template <class Message>
  bool sendSealed(const Message& message) {
    Buffer plain;
    Buffer sealed{static_cast<std::uint8_t>(MessageType::Sealed)};
    if (!encode(message, plain) || !secure_.seal(plain, sealed)) return false;
    lastSealed_ = sealed;
    return sendBytes(sealed);
  }
  // The bytes of the newest sealed message sent, to send again.
  const Buffer& lastSealed() const { return lastSealed_; }

  void hello(std::string_view appVersion, std::optional<Ticket> ticket = std::nullopt) {
    send(msg::Hello{kProtocolVersion, appVersion, keys_.publicKey(), 0.0, ticket});
  }

  bool connected() const { return connected_; }
  bool disconnected() const { return disconnected_; }
  // Every relay message received so far, decoded (sealed ones opened).
  template <class M>
  std::vector<M> received() const {
    std::vector<M> out;
    for (const Buffer& packet : packets_) {
      RelayMessage m;
      if (decode(packet, m) && std::holds_alternative<M>(m)) out.push_back(std::get<M>(m));
    }
    return out;
  }
  bool welcomed() const { return !received<msg::Welcome>().empty(); }
  ActorId actor() const {
    auto joined = received<msg::JoinedRoom>();
    return joined.empty() ? 0 : joined.back().localActor;
  }
  // The newest room key the relay handed this connection, if any.
  std::optional<RoomKey> roomKey() const {
    auto keys = received<msg::RoomKey>();
    if (keys.empty()) return std::nullopt;
    return keys.back().key;
  }
  // Every room-sealed call as it came off the wire, opened or not.
  const std::vector<Buffer>& roomSealedPackets() const { return roomSealed_; }
  const SecureChannel& secure() const { return secure_; }

 private:
  void onConnect(PeerId) override { connected_ = true; }
  void onDisconnect(PeerId) override { disconnected_ = true; }
  void onReceive(PeerId, Bytes packet) override {
    RelayMessage m;
    if (decode(packet, m)) {
      if (auto* welcome = std::get_if<msg::Welcome>(&m)) secure_.startAsClient(keys_, welcome->publicKey);
      if (auto* sealed = std::get_if<msg::Sealed>(&m)) {
        Buffer opened;
        if (secure_.open(sealed->sealed, opened)) {
          RelayMessage inner;
          if (decode(opened, inner) && std::holds_alternative<msg::RoomKey>(inner)) {
            roomCalls_.setKey(std::get<msg::RoomKey>(inner).key);
          }
          packets_.push_back(opened);
        }
        return;
      }
      if (auto* roomSealed = std::get_if<msg::RoomSealed>(&m)) {
        roomSealed_.emplace_back(packet.begin(), packet.end());
        Buffer opened;
        if (roomCalls_.open(secure_.deliveryTagKey(), *roomSealed, opened) == RoomCallOpener::Result::Opened) {
          DeliveryReader deliveries(opened);
          for (Bytes delivery; deliveries.next(delivery);) packets_.emplace_back(delivery.begin(), delivery.end());
        }
        return;
      }
    }
    packets_.emplace_back(packet.begin(), packet.end());
  }

  std::unique_ptr<Transport> transport_;
  KeyPair keys_;
  SecureChannel secure_;
  RoomCallOpener roomCalls_;
  std::vector<Buffer> roomSealed_;
  Buffer lastSealed_;
  bool connected_ = false;
  bool disconnected_ = false;
  std::vector<Buffer> packets_;
};

}  // namespace net::testing
