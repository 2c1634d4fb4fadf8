// A client against a relay played by hand over the virtual network: what the client does
// with room-sealed batches that only the relay could have made, and with ones that were
// changed on the way.

#include "net/Client.h"
#include "net/Codec.h"
#include "net/RelayIdentity.h"
#include "net/RoomCipher.h"
#include "net/SecureChannel.h"
#include "net/VirtualNetwork.h"
#include "sim/net/EventHelpers.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace net {
namespace {

constexpr ViewId kMatchController = 7;

// The relay's end of one connection: a welcome, a room and its key, then what the test sends.
class HandRelay final : public TransportHandler {
 public:
  explicit HandRelay(std::unique_ptr<Transport> transport) : transport_(std::move(transport)) {}

  void pump() {
    transport_->service(*this, 0);
    transport_->flush();
  }
  bool keyGiven() const { return keyGiven_; }

  // The calls sealed as one room-sealed packet under the next count, tagged for the client.
  Buffer batch(const std::vector<std::string>& names) {
    Buffer plain;
    for (const std::string& name : names) {
      Buffer call;
      encode(msg::CallDelivered{kMatchController, name, 2, 1.0, Args{1}}, call);
      appendDelivery(call, plain);
    }
    return sealed(plain);
  }
  // Any plaintext, sealed and tagged as the relay would.
  Buffer sealed(Bytes plain) {
    const std::uint64_t count = count_++;
    Buffer ciphertext;
    sealRoomCall(roomKey_, count, plain, ciphertext);
    Buffer tags;
    appendTag(tagOf(channel_.deliveryTagKey(), digestOf(roomKey_, count, ciphertext)), tags);
    Buffer packet;
    encode(msg::RoomSealed{count, tags, ciphertext}, packet);
    return packet;
  }
  void sendBytes(Bytes packet) { transport_->send(client_, packet); }
  template <class Message>
  void send(const Message& message) {
    Buffer bytes;
    encode(message, bytes);
    sendBytes(bytes);
  }

  const RelayIdentity identity;

 private:
  void onConnect(PeerId peer) override { client_ = peer; }
  void onDisconnect(PeerId) override {}
  void onReceive(PeerId, Bytes packet) override {
    ClientMessage m;
    if (!decode(packet, m)) return;
    if (const auto* hello = std::get_if<msg::Hello>(&m)) {
      channel_.startAsRelay(keys_, hello->publicKey);
      send(msg::Welcome{keys_.publicKey(), hello->clientTime, 0.0, identity.publicKey(),
                        identity.signWelcome(hello->publicKey, keys_.publicKey())});
    } else if (std::holds_alternative<msg::CreateRoom>(m)) {
      send(msg::JoinedRoom{1, 10, true, 1, 1, {1, 2}});
      Buffer plain;
      encode(msg::RoomKey{roomKey_}, plain);
      Buffer sealedKey{static_cast<std::uint8_t>(MessageType::Sealed)};
      channel_.seal(plain, sealedKey);
      sendBytes(sealedKey);
      keyGiven_ = true;
    }
  }

  std::unique_ptr<Transport> transport_;
  KeyPair keys_;
  SecureChannel channel_;
  RoomKey roomKey_ = makeRoomKey();
  std::uint64_t count_ = 0;
  PeerId client_ = 0;
  bool keyGiven_ = false;
};

struct SealedBatch : ::testing::Test {
  VirtualNetwork network;
  HandRelay relay{network.listen()};
  std::unique_ptr<Client> client;
  std::vector<Event> events;

  void SetUp() override {
    ClientOptions options;
    options.relayKey = relay.identity.publicKey();
    options.log = std::make_shared<spdlog::logger>("test", std::make_shared<spdlog::sinks::null_sink_mt>());
    client = std::make_unique<Client>(network.clock(), options);
    ASSERT_TRUE(client->connect(network.dial(), "FreeForAll2.2"));
    ASSERT_TRUE(runUntil([&] { return client->inLobby(); }));
    ASSERT_TRUE(client->createRoom(RoomOptions{10}));
    ASSERT_TRUE(runUntil([&] { return client->inRoom() && relay.keyGiven(); }));
    run(0.05);  // the key reaches the client
  }
  bool runUntil(const std::function<bool()>& done, double seconds = 2.0) {
    for (double t = 0.0; t < seconds; t += 0.001) {
      relay.pump();
      for (const Event& e : client->poll()) events.push_back(e);
      if (done()) return true;
      network.advance(0.001);
    }
    return false;
  }
  void run(double seconds) { runUntil([] { return false; }, seconds); }
  std::vector<std::string> heard() const {
    std::vector<std::string> names;
    for (const Event& e : events) {
      if (const auto* call = std::get_if<event::CallReceived>(&e)) names.emplace_back(call->name);
    }
    return names;
  }
};

TEST_F(SealedBatch, EveryCallOfABatchIsHandedOnInOrderAroundPlainOnes) {
  relay.sendBytes(relay.batch({"s1"}));
  relay.sendBytes(relay.batch({"s2", "s3", "s4"}));
  relay.send(msg::CallDelivered{kMatchController, "plain", 2, 1.0, Args{1}});
  relay.sendBytes(relay.batch({"s5", "s6"}));
  run(0.1);
  EXPECT_EQ(heard(), (std::vector<std::string>{"s1", "s2", "s3", "s4", "plain", "s5", "s6"}));
  EXPECT_TRUE(client->inRoom());
}

// Changed on the way (a byte anywhere, the packet cut short, sent twice) yet still a
// room-sealed packet: none of its calls is taken, and the connection goes on to take the
// next good one. (What no longer decodes at all ends the connection, as any such packet.)
TEST_F(SealedBatch, ATamperedOrReplayedBatchIsDroppedWhole) {
  const Buffer good = relay.batch({"t1", "t2", "t3"});
  std::size_t sent = 0;
  auto sendIfItDecodes = [&](const Buffer& packet) {
    RelayMessage m;
    if (!decode(packet, m)) return;
    relay.sendBytes(packet);
    ++sent;
  };
  for (std::size_t at = 1; at < good.size(); ++at) {
    Buffer tampered = good;
    tampered[at] ^= 0x01;
    sendIfItDecodes(tampered);
  }
  Buffer cut = good;
  cut.resize(good.size() - 9);
  sendIfItDecodes(cut);
  EXPECT_GT(sent, good.size() - 3);
  relay.sendBytes(good);
  relay.sendBytes(good);
  relay.sendBytes(relay.batch({"after"}));
  run(0.2);
  EXPECT_EQ(heard(), (std::vector<std::string>{"t1", "t2", "t3", "after"}));
  EXPECT_TRUE(client->inRoom());
}

// Tagged by the relay but not a batch of calls: only a broken relay sends that. The client
// leaves it, and hands on no call of that packet, not even the good ones before the fault.
TEST_F(SealedBatch, ABatchThatDoesNotReadHandsOnNoneOfItsCalls) {
  Buffer call;
  encode(msg::CallDelivered{kMatchController, "before", 2, 1.0, Args{1}}, call);
  Buffer plain;
  appendDelivery(call, plain);
  plain.push_back(0x05);  // a length past the end
  plain.push_back(0x01);
  relay.sendBytes(relay.sealed(plain));
  run(0.1);
  EXPECT_TRUE(heard().empty());
  EXPECT_FALSE(client->inRoom());
}

}  // namespace
}  // namespace net
