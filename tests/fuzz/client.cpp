// A client fed by a scripted relay, while its game calls the client's operations. Whatever
// the "relay" sends, the client must not fail and its state must stay whole.
//
// Steps: 0 the connection comes up | 1 it goes down | 2 a packet from the relay <bytes> |
//        3 advance the clock | 4 join random | 5 create a room | 6 leave | 7 instantiate |
//        8 destroy a known view | 9 a call | 10 request master | 11 a sealed packet <bytes> |
//        12 connect again | 13 the relay's own welcome, signed for the last hello

#include "fuzz/FuzzScript.h"
#include "net/Client.h"
#include "net/Codec.h"
#include "net/RelayIdentity.h"
#include "net/SecureChannel.h"

#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The one relay the client trusts; a script cannot forge its signature, so step 13 is
  // how a session gets past the welcome.
  static const net::RelayIdentity relay;
  static const net::KeyPair session;
  net::ManualClock clock;
  net::ClientOptions options;
  options.relayKey = relay.publicKey();
  options.log = std::make_shared<spdlog::logger>("fuzz", std::make_shared<spdlog::sinks::null_sink_mt>());
  net::Client client(clock, options);
  auto wire = std::make_shared<net::fuzz::ScriptedWire>();
  client.connect(std::make_unique<net::fuzz::ScriptedTransport>(wire), "FreeForAll2.2");

  net::PublicKey helloKey{};
  net::fuzz::Script script(data, size);
  while (!script.done()) {
    std::uint8_t kind = script.byte();
    switch (kind % 14) {
      case 0: wire->connect(net::kServerPeer); break;
      case 1: wire->disconnect(net::kServerPeer); break;
      case 2: wire->receive(net::kServerPeer, script.bytes()); break;
      case 3: clock.advance(script.byte() / 100.0); break;
      case 4: client.joinRandomRoom(); break;
      case 5: client.createRoom(net::RoomOptions{script.byte() % 12}); break;
      case 6: client.leaveRoom(); break;
      case 7: client.instantiate("Etruscan", net::Vec3{}, net::Quat{}, script.byte() % 2 == 0); break;
      case 8:
        if (!client.views().empty()) client.destroy(client.views()[script.byte() % client.views().size()].view);
        break;
      case 9: client.call(7, "fuzz", net::Args{std::int32_t{script.byte()}}, net::Target::one(script.byte() % 4), script.byte() % 2 == 0); break;
      case 10: client.requestMasterClient(script.byte() % 5); break;
      case 11: {
        net::Buffer sealed{static_cast<std::uint8_t>(net::MessageType::Sealed)};
        net::Bytes rest = script.bytes();
        sealed.insert(sealed.end(), rest.begin(), rest.end());
        wire->receive(net::kServerPeer, sealed);
        break;
      }
      case 12:
        wire->queue.clear();
        client.connect(std::make_unique<net::fuzz::ScriptedTransport>(wire), "FreeForAll2.2");
        break;
      case 13: {
        net::Buffer welcome;
        net::encode(net::msg::Welcome{session.publicKey(), 0.0, clock.now(), relay.publicKey(),
                                      relay.signWelcome(helloKey, session.publicKey())},
                    welcome);
        wire->receive(net::kServerPeer, welcome);
        break;
      }
    }
    for (const net::Event& e : client.poll()) {
      if (const auto* call = std::get_if<net::event::CallReceived>(&e); call && call->name.empty()) std::abort();
    }
    // Whatever the client sends is its own encoding: it must decode.
    net::ClientMessage sent;
    for (const auto& packet : wire->sent) {
      if (!net::decode(packet.packet, sent)) std::abort();
      if (const auto* hello = std::get_if<net::msg::Hello>(&sent)) helloKey = hello->publicKey;
    }
    wire->sent.clear();
  }
  return 0;
}
