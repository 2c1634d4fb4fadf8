#pragma once
// What the stateful fuzz targets feed their relay or client: a script of steps read from
// the fuzzer's bytes, and a transport that plays it. Each step is one byte of kind, then
// its operands; a byte string is a 2-byte length and that many bytes (cut short at the
// end of the input).

#include "net/Transport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace net::fuzz {

class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool done() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  Bytes bytes() {
    std::size_t n = byte();
    n |= static_cast<std::size_t>(byte()) << 8;
    n = std::min(n, size_ - at_);
    Bytes b(data_ + at_, n);
    at_ += n;
    return b;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The far side of a scripted connection: what the script queues for the target, and what
// the target sent. It outlives the transport that plays it, which its target may drop.
class ScriptedWire {
 public:
  enum class Kind { Connect, Disconnect, Receive };
  struct Item {
    Kind kind;
    PeerId peer;
    Buffer packet;
  };
  struct Sent {
    PeerId peer;
    Buffer packet;
  };

  void connect(PeerId peer) { queue.push_back({Kind::Connect, peer, {}}); }
  void disconnect(PeerId peer) { queue.push_back({Kind::Disconnect, peer, {}}); }
  void receive(PeerId peer, Bytes packet) { queue.push_back({Kind::Receive, peer, Buffer(packet.begin(), packet.end())}); }

  std::vector<Item> queue;
  std::vector<Sent> sent;
};

class ScriptedTransport final : public Transport {
 public:
  explicit ScriptedTransport(std::shared_ptr<ScriptedWire> wire) : wire_(std::move(wire)) {}

  bool send(PeerId peer, Bytes packet) override {
    wire_->sent.push_back({peer, Buffer(packet.begin(), packet.end())});
    return true;
  }
  void disconnect(PeerId) override {}
  void service(TransportHandler& handler, int) override {
    std::vector<ScriptedWire::Item> items;
    items.swap(wire_->queue);
    for (const auto& item : items) {
      switch (item.kind) {
        case ScriptedWire::Kind::Connect: handler.onConnect(item.peer); break;
        case ScriptedWire::Kind::Disconnect: handler.onDisconnect(item.peer); break;
        case ScriptedWire::Kind::Receive: handler.onReceive(item.peer, item.packet); break;
      }
    }
  }

 private:
  std::shared_ptr<ScriptedWire> wire_;
};

}  // namespace net::fuzz
