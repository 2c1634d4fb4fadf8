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

// The name of the call in a room-sealed packet, if `key` decrypts it to one.
std::optional<std::string> openedName(const Buffer& packet, const RoomKey& key) {
  RelayMessage m;
  if (!decode(packet, m) || !std::holds_alternative<msg::RoomSealed>(m)) return std::nullopt;
  const auto& sealed = std::get<msg::RoomSealed>(m);
  Buffer plain;
  RelayMessage inner;
  openRoomCall(key, sealed.count, sealed.sealed, plain);
  if (!decode(plain, inner)) return std::nullopt;
  const auto* call = std::get_if<msg::CallDelivered>(&inner);
  if (call == nullptr) return std::nullopt;
  return std::string(call->name);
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
    if (auto name = openedName(packet, leaversKey)) leaverOpens.push_back(*name);
    if (auto name = openedName(packet, latesKey)) lateOpens.push_back(*name);
  }
  EXPECT_EQ(leaverOpens, std::vector<std::string>{"during"}) << "the leaver's key opens its stay and nothing after";
  EXPECT_TRUE(lateOpens.empty()) << "a newcomer's key opens nothing sent before it came";
  EXPECT_FALSE(heardCall(*leaver, "after"));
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
