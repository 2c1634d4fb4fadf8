// Connections that hold the relay's places without using them, against the real process:
// silent connections, players idling in the lobby, many connections from one address.

#include "integration/net/RelayProcess.h"
#include "net/EnetTransport.h"
#include "sim/net/EventHelpers.h"
#include "sim/net/RawPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace net {
namespace {

using testing::hasEvent;
using testing::LoopbackDevices;
using testing::RawPeer;
using testing::RelayProcess;

struct IdleConnections : ::testing::Test {
  LoopbackDevices devices;

  std::vector<std::unique_ptr<RawPeer>> dialSilently(const RelayProcess& relay, std::size_t count) {
    std::vector<std::unique_ptr<RawPeer>> raws;
    for (std::size_t i = 0; i < count; ++i) {
      raws.push_back(std::make_unique<RawPeer>(EnetTransport::dial(relay.address())));
    }
    devices.waitUntil([&] {
      pumpAll(raws);
      return std::all_of(raws.begin(), raws.end(), [](const auto& r) { return r->connected(); });
    });
    return raws;
  }
  static void pumpAll(std::vector<std::unique_ptr<RawPeer>>& raws) {
    for (auto& r : raws) r->pump();
  }
  static std::size_t stillConnected(const std::vector<std::unique_ptr<RawPeer>>& raws) {
    return static_cast<std::size_t>(
        std::count_if(raws.begin(), raws.end(), [](const auto& r) { return !r->disconnected(); }));
  }
};

TEST_F(IdleConnections, OneAddressHoldsNoMoreThanItsShareOfConnections) {
  RelayProcess relay({"--max-per-address", "4", "--limit-loopback", "--hello-seconds", "30"});
  auto raws = dialSilently(relay, 6);
  devices.waitUntil(
      [&] {
        pumpAll(raws);
        return stillConnected(raws) == 4;
      },
      3.0);
  devices.runFor(0.3);
  pumpAll(raws);
  EXPECT_EQ(stillConnected(raws), 4U) << "the connections past the limit are closed at once";

  // Once the address has places free again, it is served.
  raws.clear();
  devices.runFor(0.3);
  std::size_t player = devices.add(relay.address(), "FreeForAll2.2");
  EXPECT_TRUE(devices.waitUntil([&] { return devices[player].inLobby(); }));
}

TEST_F(IdleConnections, SilentConnectionsAndIdleLobbyPlayersLoseTheirPlaces) {
  RelayProcess relay({"--max-players", "2", "--hello-seconds", "1", "--lobby-seconds", "2"});
  auto silent = dialSilently(relay, 3);
  ASSERT_EQ(stillConnected(silent), 3U);
  EXPECT_TRUE(devices.waitUntil(
      [&] {
        pumpAll(silent);
        return stillConnected(silent) == 0;
      },
      4.0))
      << "no hello within the deadline: closed";

  // Two players fill the relay; the one that only sits in the lobby is closed, the one in
  // a room stays, and a third player finds a place again.
  std::size_t idler = devices.add(relay.address(), "FreeForAll2.2");
  std::size_t player = devices.add(relay.address(), "FreeForAll2.2");
  ASSERT_TRUE(devices.waitUntil([&] { return devices[idler].inLobby() && devices[player].inLobby(); }));
  devices[player].createRoom(RoomOptions{10});
  ASSERT_TRUE(devices.waitUntil([&] { return devices[player].inRoom(); }));
  std::size_t refused = devices.add(relay.address(), "FreeForAll2.2");
  ASSERT_TRUE(devices.waitUntil([&] { return hasEvent<event::ServerFull>(devices.events(refused)); }));

  EXPECT_TRUE(devices.waitUntil([&] { return hasEvent<event::ConnectionLost>(devices.events(idler)); }, 5.0));
  EXPECT_TRUE(devices[player].inRoom());
  EXPECT_FALSE(hasEvent<event::ConnectionLost>(devices.events(player)));
  std::size_t later = devices.add(relay.address(), "FreeForAll2.2");
  EXPECT_TRUE(devices.waitUntil([&] { return devices[later].inLobby(); }));
}

}  // namespace
}  // namespace net
