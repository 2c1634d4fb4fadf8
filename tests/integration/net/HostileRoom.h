#pragma once
// A room of two honest devices on the real relay process, and raw connections that speak
// the protocol correctly but lie: the fixture the hostile-member tests share.

#include "integration/net/RelayProcess.h"
#include "net/EnetTransport.h"
#include "sim/net/EventHelpers.h"
#include "sim/net/RawPeer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace net::testing {

inline constexpr ViewId kMatchController = 7;

struct HostileRoom : ::testing::Test {
  explicit HostileRoom(std::vector<std::string> relayArgs = {}) : relay(std::move(relayArgs)) {}

  RelayProcess relay;
  LoopbackDevices devices;
  std::size_t a = 0;  // actor 1, the master
  std::size_t b = 0;  // actor 2

  void SetUp() override {
    ASSERT_NE(relay.port(), 0);
    a = devices.add(relay.address(), "FreeForAll2.2");
    b = devices.add(relay.address(), "FreeForAll2.2");
    ASSERT_TRUE(devices.waitUntil([&] { return devices[a].inLobby() && devices[b].inLobby(); }));
    devices[a].createRoom(RoomOptions{10});
    ASSERT_TRUE(devices.waitUntil([&] { return devices[a].inRoom(); }));
    devices[b].joinRandomRoom();
    ASSERT_TRUE(devices.waitUntil([&] { return devices[b].inRoom() && devices[a].players().size() == 2; }));
  }

  // Both honest devices are still connected and still hear each other, secure and plain.
  void expectRoomWhole() {
    ASSERT_TRUE(relay.running());
    ASSERT_TRUE(devices[a].inRoom());
    ASSERT_TRUE(devices[b].inRoom());
    devices.clearEvents(a);
    devices.clearEvents(b);
    devices[a].call(kMatchController, "ping", Args{1}, Target::others(), true);
    devices[b].call(kMatchController, "pong", Args{2}, Target::others(), false);
    ASSERT_TRUE(devices.waitUntil([&] {
      return !callsNamed(devices.events(b), "ping").empty() && !callsNamed(devices.events(a), "pong").empty();
    }));
    EXPECT_EQ(callsNamed(devices.events(b), "ping")[0].sender, 1);
    EXPECT_EQ(callsNamed(devices.events(a), "pong")[0].sender, 2);
  }

  // A raw connection past its welcome, in the honest devices' room when asked.
  std::unique_ptr<RawPeer> intruder(bool joinRoom = true) {
    auto raw = std::make_unique<RawPeer>(EnetTransport::dial(relay.address()));
    pump(*raw, [&] { return raw->connected(); });
    EXPECT_TRUE(raw->connected());
    raw->hello("FreeForAll2.2");
    pump(*raw, [&] { return raw->welcomed(); });
    EXPECT_TRUE(raw->welcomed());
    if (joinRoom) {
      std::size_t before = devices[a].players().size();
      raw->send(msg::JoinRandomRoom{});
      pump(*raw, [&] { return raw->actor() != 0 && devices[a].players().size() == before + 1; });
      EXPECT_NE(raw->actor(), 0);
    }
    return raw;
  }
  // Polls the devices and the raw peer until `done` holds or `seconds` pass.
  bool pump(RawPeer& raw, const std::function<bool()>& done, double seconds = 5.0) {
    return devices.waitUntil(
        [&] {
          raw.pump();
          return done();
        },
        seconds);
  }
  void pumpFor(RawPeer& raw, double seconds) {
    pump(raw, [] { return false; }, seconds);
  }
};

}  // namespace net::testing
