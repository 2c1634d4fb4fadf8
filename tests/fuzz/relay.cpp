// A relay fed by up to eight scripted connections. Whatever they send, the relay must not
// fail, and everything it sends must be a well-formed relay message (sealed ones opened
// with the connection's keys).
//
// Steps: 0 connect p | 1 disconnect p | 2 receive p <bytes> | 3 advance the clock by n ms |
//        4 hello from p | 5 create a room for p | 6 join a random room for p |
//        7 a sealed message from p <bytes of the plain message>

#include "fuzz/FuzzScript.h"
#include "net/Codec.h"
#include "net/Relay.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

struct Connection {
  std::unique_ptr<net::KeyPair> keys;
  net::SecureChannel secure;
};

void checkWhatWasSent(net::fuzz::ScriptedWire& wire, std::array<Connection, 9>& connections) {
  net::RelayMessage message;
  net::RelayMessage inner;
  net::Buffer opened;
  for (const auto& sent : wire.sent) {
    if (!net::decode(sent.packet, message)) std::abort();
    Connection& c = connections[sent.peer];
    if (auto* welcome = std::get_if<net::msg::Welcome>(&message); welcome && c.keys) {
      c.secure.startAsClient(*c.keys, welcome->publicKey);
    }
    if (auto* sealed = std::get_if<net::msg::Sealed>(&message); sealed && c.secure.ready()) {
      if (!c.secure.open(sealed->sealed, opened) || !net::decode(opened, inner)) std::abort();
    }
  }
  wire.sent.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto shared = std::make_shared<net::fuzz::ScriptedWire>();
  net::fuzz::ScriptedWire& wire = *shared;
  auto transport = std::make_unique<net::fuzz::ScriptedTransport>(shared);
  net::ManualClock clock;
  net::RelayOptions options;
  options.seed = 1;
  options.maxPlayers = 6;
  options.log = std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::null_sink_mt>());
  net::Relay relay(std::move(transport), clock, options);
  std::array<Connection, 9> connections;
  net::Buffer plain;

  net::fuzz::Script script(data, size);
  while (!script.done()) {
    std::uint8_t kind = script.byte();
    net::PeerId peer = script.byte() % 8 + 1;
    switch (kind % 8) {
      case 0: wire.connect(peer); break;
      case 1: wire.disconnect(peer); break;
      case 2: wire.receive(peer, script.bytes()); break;
      case 3: clock.advance(script.byte() / 1000.0 * 50.0); break;
      case 4: {
        connections[peer].keys = std::make_unique<net::KeyPair>();
        net::encode(net::msg::Hello{net::kProtocolVersion, "FreeForAll2.2", connections[peer].keys->publicKey(),
                                    clock.now()},
                    plain);
        wire.receive(peer, plain);
        break;
      }
      case 5:
        net::encode(net::msg::CreateRoom{net::RoomOptions{script.byte() % 4 + 1}}, plain);
        wire.receive(peer, plain);
        break;
      case 6:
        net::encode(net::msg::JoinRandomRoom{}, plain);
        wire.receive(peer, plain);
        break;
      case 7: {
        net::Bytes inner = script.bytes();
        net::Buffer sealed{static_cast<std::uint8_t>(net::MessageType::Sealed)};
        if (connections[peer].secure.ready()) connections[peer].secure.seal(inner, sealed);
        wire.receive(peer, sealed);
        break;
      }
    }
    relay.step(0);
    checkWhatWasSent(wire, connections);
  }
  return 0;
}
