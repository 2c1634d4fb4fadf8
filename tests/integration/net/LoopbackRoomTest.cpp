// Three and then four real clients against the real relay process over loopback UDP.

#include "integration/net/RelayProcess.h"
#include "sim/net/EventHelpers.h"

#include <gtest/gtest.h>

namespace net {
namespace {

using testing::callsNamed;
using testing::eventsOf;
using testing::hasEvent;
using testing::LoopbackDevices;
using testing::RelayProcess;

constexpr ViewId kMatchController = 7;

TEST(LoopbackRoom, ObjectsMasterAndALateJoinerWithTheRealRelay) {
  RelayProcess relay;
  ASSERT_NE(relay.port(), 0);
  LoopbackDevices devices;
  std::size_t a = devices.add(relay.address(), "FreeForAll2.2");
  std::size_t b = devices.add(relay.address(), "FreeForAll2.2");
  std::size_t c = devices.add(relay.address(), "FreeForAll2.2");
  ASSERT_TRUE(devices.waitUntil([&] { return devices[a].inLobby() && devices[b].inLobby() && devices[c].inLobby(); }));

  // The first creates the room; the second and third join it at random.
  ASSERT_TRUE(devices[a].createRoom(RoomOptions{10, true, true, true}));
  ASSERT_TRUE(devices.waitUntil([&] { return devices[a].inRoom(); }));
  for (std::size_t d : {b, c}) {
    devices[d].joinRandomRoom();
    ASSERT_TRUE(devices.waitUntil([&] { return devices[d].inRoom(); }));
  }
  ASSERT_TRUE(devices.waitUntil([&] { return devices[a].players().size() == 3 && devices[b].players().size() == 3; }));
  EXPECT_EQ(devices[c].players(), (std::vector<ActorId>{1, 2, 3}));
  EXPECT_TRUE(devices[a].isMasterClient());

  // A room object (the master's AI ship) and a player object (the first player's ship).
  ViewId aiShip = devices[a].instantiate("AI_hms_surprise", Vec3{700, -100, 0}, Quat{}, true);
  ViewId ship = devices[a].instantiate("Etruscan", Vec3{0, -100, 0}, Quat{});
  ASSERT_TRUE(devices.waitUntil([&] {
    for (std::size_t d : {a, b, c}) {
      if (devices[d].findView(aiShip) == nullptr || devices[d].findView(ship) == nullptr) return false;
    }
    return true;
  }));
  EXPECT_EQ(devices[b].findView(aiShip)->owner, kRoomActor);
  EXPECT_EQ(devices[b].findView(ship)->owner, 1);
  EXPECT_EQ(devices[c].findView(ship)->templateName, "Etruscan");

  // Calls made before the late joiner comes: none may reach it.
  devices[a].call(ship, "sincMyName", Args{std::string("First")}, Target::all(), true);
  devices[b].call(kMatchController, "mapEnd", Args{std::int32_t{20}}, Target::allViaServer(), true);
  ASSERT_TRUE(devices.waitUntil([&] { return !callsNamed(devices.events(c), "mapEnd").empty(); }));
  EXPECT_EQ(callsNamed(devices.events(c), "sincMyName").at(0).sender, 1);
  EXPECT_EQ(callsNamed(devices.events(b), "mapEnd").at(0).sender, 2) << "via the server: back to the sender too";

  // The first leaves: its ship disappears everywhere, the room's ship stays, and the
  // earliest remaining player becomes master.
  devices[a].leaveRoom();
  ASSERT_TRUE(devices.waitUntil([&] { return devices[b].players().size() == 2 && devices[c].players().size() == 2; }));
  ASSERT_TRUE(devices.waitUntil([&] { return devices[b].masterActor() == 2 && devices[c].masterActor() == 2; }));
  for (std::size_t d : {b, c}) {
    EXPECT_EQ(devices[d].findView(ship), nullptr) << "device " << d;
    EXPECT_NE(devices[d].findView(aiShip), nullptr) << "device " << d;
  }
  EXPECT_TRUE(devices[b].isMasterClient());

  // A late joiner gets the creations and no earlier call.
  std::size_t late = devices.add(relay.address(), "FreeForAll2.2");
  ASSERT_TRUE(devices.waitUntil([&] { return devices[late].inLobby(); }));
  devices[late].joinRandomRoom();
  ASSERT_TRUE(devices.waitUntil([&] { return devices[late].inRoom() && devices[late].findView(aiShip) != nullptr; }));
  devices.runFor(0.3);
  auto created = eventsOf<event::ObjectCreated>(devices.events(late));
  ASSERT_EQ(created.size(), 1U);
  EXPECT_EQ(created[0].record.view, aiShip);
  EXPECT_EQ(created[0].record.templateName, "AI_hms_surprise");
  EXPECT_TRUE(eventsOf<event::CallReceived>(devices.events(late)).empty());
  EXPECT_EQ(devices[late].players(), (std::vector<ActorId>{2, 3, 4}));
  EXPECT_EQ(devices[late].masterActor(), 2);

  // From now on it hears the room, and the sender is the true one.
  devices[c].call(kMatchController, "updateMapAndTime", Args{std::int32_t{2}, std::int32_t{120}}, Target::one(4), true);
  ASSERT_TRUE(devices.waitUntil([&] { return !callsNamed(devices.events(late), "updateMapAndTime").empty(); }));
  auto update = callsNamed(devices.events(late), "updateMapAndTime")[0];
  EXPECT_EQ(update.sender, 3);
  EXPECT_GT(update.serverTime, 0.0);
  EXPECT_LT(std::abs(devices[late].serverTime() - update.serverTime), 1.0);
  EXPECT_TRUE(relay.running());
}

TEST(LoopbackRoom, TheRelaysPlayerLimitAnswersServerFull) {
  RelayProcess relay({"--max-players", "2"});
  LoopbackDevices devices;
  std::size_t a = devices.add(relay.address(), "FreeForAll2.2");
  std::size_t b = devices.add(relay.address(), "FreeForAll2.2");
  ASSERT_TRUE(devices.waitUntil([&] { return devices[a].inLobby() && devices[b].inLobby(); }));
  std::size_t third = devices.add(relay.address(), "FreeForAll2.2");
  ASSERT_TRUE(devices.waitUntil([&] { return hasEvent<event::ServerFull>(devices.events(third)); }));
  EXPECT_FALSE(devices[third].isConnected());
  EXPECT_TRUE(devices[a].isConnected());
}

// The relay's host walks only the connection slots near those in use, and moves that bound
// as connections come and go: hundreds more than its first bound get in, and those left in
// its highest slots after most have gone keep being heard.
TEST(LoopbackRoom, HundredsOfConnectionsComeAndGoAndTheLastOnesKeepBeingHeard) {
  RelayProcess relay({"--hosts", "1"});
  LoopbackDevices devices;
  constexpr std::size_t kFirst = 300;
  for (std::size_t i = 0; i < kFirst; ++i) devices.add(relay.address(), "FreeForAll2.2");
  auto allInLobby = [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (!devices[i].inLobby()) return false;
    }
    return true;
  };
  ASSERT_TRUE(devices.waitUntil([&] { return allInLobby(0, kFirst); }, 20.0));

  for (std::size_t i = 0; i < kFirst - 2; ++i) devices[i].disconnect();
  devices.runFor(1.5);  // the host's bound comes down in that time, to the slots still in use
  const std::size_t a = kFirst - 2;
  const std::size_t b = kFirst - 1;
  ASSERT_TRUE(devices[a].createRoom(RoomOptions{10}));
  ASSERT_TRUE(devices.waitUntil([&] { return devices[a].inRoom(); }));
  devices[b].joinRandomRoom();
  ASSERT_TRUE(devices.waitUntil([&] { return devices[b].inRoom() && devices[a].players().size() == 2; }));

  const std::size_t more = devices.add(relay.address(), "FreeForAll2.2");
  for (std::size_t i = 1; i < kFirst; ++i) devices.add(relay.address(), "FreeForAll2.2");
  ASSERT_TRUE(devices.waitUntil([&] { return allInLobby(more, more + kFirst); }, 20.0));
  EXPECT_TRUE(devices[a].inRoom());
}

TEST(LoopbackRoom, NoRelayOnThePortMeansFailedToConnect) {
  std::uint16_t port = 0;
  {
    RelayProcess relay;
    port = relay.port();
  }  // stopped: nothing listens there now
  LoopbackDevices devices;
  std::size_t a = devices.add("127.0.0.1:" + std::to_string(port), "FreeForAll2.2");
  ASSERT_TRUE(devices.waitUntil([&] { return hasEvent<event::FailedToConnect>(devices.events(a)); }, 15.0));
  EXPECT_FALSE(devices[a].isConnected());
}

}  // namespace
}  // namespace net
