// Secure calls against the real relay process: members read only what was sent while they
// were in the room, and nothing a member sends passes for the relay's delivery or for a
// call already delivered.

#include "integration/net/HostileRoom.h"
#include "net/RoomCipher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace net {
namespace {

using testing::callsNamed;
using testing::HostileRoom;
using testing::kMatchController;
using testing::RawPeer;

using SecureRoom = HostileRoom;

// The names of the calls in a room-sealed packet, in order, if `key` decrypts it to calls.
std::optional<std::vector<std::string>> openedNames(const Buffer& packet, const RoomKey& key) {
  RelayMessage m;
  if (!decode(packet, m) || !std::holds_alternative<msg::RoomSealed>(m)) return std::nullopt;
  const auto& sealed = std::get<msg::RoomSealed>(m);
  Buffer plain;
  openRoomCall(key, sealed.count, sealed.sealed, plain);
  DeliveryReader deliveries(plain);
  std::vector<std::string> names;
  for (Bytes delivery; deliveries.next(delivery);) {
    RelayMessage inner;
    if (!decode(delivery, inner)) return std::nullopt;
    const auto* call = std::get_if<msg::CallDelivered>(&inner);
    if (call == nullptr) return std::nullopt;
    names.emplace_back(call->name);
  }
  if (!deliveries.ok()) return std::nullopt;
  return names;
}

bool heardCall(const RawPeer& raw, std::string_view name) {
  for (const auto& call : raw.received<msg::CallDelivered>()) {
    if (call.name == name) return true;
  }
  return false;
}

TEST_F(SecureRoom, ALeaverOrALateJoinerOpensNoSecureCallOutsideItsStay) {
  auto witness = intruder();  // a member that keeps every packet as it came off the wire
  auto leaver = intruder();
  ASSERT_TRUE(leaver->roomKey());
  const RoomKey leaversKey = *leaver->roomKey();

  devices[a].call(kMatchController, "during", Args{1}, Target::others(), true);
  ASSERT_TRUE(pump(*witness, [&] {
    leaver->pump();
    return heardCall(*witness, "during") && heardCall(*leaver, "during");
  }));

  leaver->send(msg::LeaveRoom{});
  ASSERT_TRUE(pump(*witness, [&] {
    leaver->pump();
    return !leaver->received<msg::LeftRoom>().empty() && witness->roomKey() != leaversKey;
  }));
  devices[a].call(kMatchController, "after", Args{2}, Target::others(), true);
  ASSERT_TRUE(pump(*witness, [&] {
    leaver->pump();
    return heardCall(*witness, "after");
  }));

  auto late = intruder();
  const RoomKey latesKey = *late->roomKey();
  std::vector<std::string> leaverOpens;
  std::vector<std::string> lateOpens;
  for (const Buffer& packet : witness->roomSealedPackets()) {
    if (auto names = openedNames(packet, leaversKey)) leaverOpens.insert(leaverOpens.end(), names->begin(), names->end());
    if (auto names = openedNames(packet, latesKey)) lateOpens.insert(lateOpens.end(), names->begin(), names->end());
  }
  EXPECT_EQ(leaverOpens, std::vector<std::string>{"during"}) << "the leaver's key opens its stay and nothing after";
  EXPECT_TRUE(lateOpens.empty()) << "a newcomer's key opens nothing sent before it came";
  EXPECT_FALSE(heardCall(*leaver, "after"));
  expectRoomWhole();
}

// Secure calls that reach the relay in one turn share packets: the first goes at once, the
// rest wait for each other, and a plain call or a room event between them sends those
// waiting first, so every receiver hears all of it in the order it was sent.
TEST_F(SecureRoom, SecureCallsOfOneTurnShareAPacketAndKeepTheirOrderAroundPlainTraffic) {
  auto witness = intruder();
  auto sender = intruder();
  ASSERT_TRUE(pump(*witness, [&] { return sender->roomKey() && witness->roomKey() == sender->roomKey(); }));
  const RoomKey key = *witness->roomKey();
  const std::size_t before = witness->roomSealedPackets().size();
  devices.clearEvents(b);
  const ViewId boat = sender->actor() * kViewsPerActor + 1;

  // Queued together, they leave in one datagram and reach the relay in one turn.
  const std::vector<std::string> order = {"s1", "s2", "s3", "plain", "s4", "created", "s5", "s6"};
  for (const std::string& name : order) {
    msg::Call call{kMatchController, name, Target::others(), Args{1}, 0.0};
    if (name == "created") {
      ASSERT_TRUE(sender->send(msg::Instantiate{boat, "nina", Vec3{}, Quat{}, false}));
    } else {
      ASSERT_TRUE(name == "plain" ? sender->send(call) : sender->sendSealed(call));
    }
  }
  ASSERT_TRUE(pump(*sender, [&] {
    witness->pump();
    return callsNamed(devices.events(b), "s6").size() == 1 && heardCall(*witness, "s6");
  }));

  std::vector<std::string> heard;
  for (const auto& event : devices.events(b)) {
    if (const auto* call = std::get_if<event::CallReceived>(&event)) heard.emplace_back(call->name);
    if (const auto* created = std::get_if<event::ObjectCreated>(&event); created && created->record.view == boat) {
      heard.emplace_back("created");
    }
  }
  EXPECT_EQ(heard, order) << "the honest device hears everything once, in the order sent";

  std::vector<std::vector<std::string>> packets;
  for (std::size_t i = before; i < witness->roomSealedPackets().size(); ++i) {
    auto names = openedNames(witness->roomSealedPackets()[i], key);
    ASSERT_TRUE(names);
    packets.push_back(*names);
  }
  EXPECT_EQ(packets, (std::vector<std::vector<std::string>>{{"s1"}, {"s2", "s3"}, {"s4"}, {"s5", "s6"}}));
  expectRoomWhole();
}

TEST_F(SecureRoom, AForgedOrReplayedSecureCallFromAMemberIsDropped) {
  // A member holds the room key and seals a "delivery" in the relay's name itself.
  auto forger = intruder();
  ASSERT_TRUE(forger->roomKey());
  Buffer plain;
  ASSERT_TRUE(encode(msg::CallDelivered{kMatchController, "forged", 1, 0.0, Args{500}}, plain));
  Buffer sealed;
  sealRoomCall(*forger->roomKey(), 1u << 30, plain, sealed);
  Buffer tags;
  appendTag(tagOf(forger->secure().deliveryTagKey(), digestOf(*forger->roomKey(), 1u << 30, sealed)), tags);
  Buffer forged;
  ASSERT_TRUE(encode(msg::RoomSealed{1u << 30, tags, sealed}, forged));
  forger->sendBytes(forged);
  EXPECT_TRUE(pump(*forger, [&] { return forger->disconnected(); })) << "the relay takes no relay message from a member";

  // Another sends a secure call and then the very same bytes again.
  auto replayer = intruder();
  ASSERT_TRUE(replayer->sendSealed(msg::Call{kMatchController, "once", Target::others(), Args{1}, 0.0}));
  ASSERT_TRUE(pump(*replayer, [&] { return !callsNamed(devices.events(b), "once").empty(); }));
  replayer->sendBytes(replayer->lastSealed());
  EXPECT_TRUE(pump(*replayer, [&] { return replayer->disconnected(); }));

  EXPECT_TRUE(callsNamed(devices.events(b), "forged").empty());
  EXPECT_EQ(callsNamed(devices.events(b), "once").size(), 1U);
  expectRoomWhole();
}

}  // namespace
}  // namespace net
