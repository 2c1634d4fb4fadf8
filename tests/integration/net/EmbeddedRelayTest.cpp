// The relay as the game embeds it: on a background thread of the game's own, on loopback,
// stopped from the main thread.

#include "integration/net/RelayProcess.h"
#include "net/EnetTransport.h"
#include "net/Relay.h"
#include "sim/net/EventHelpers.h"

#include <gtest/gtest.h>

#include <thread>

namespace net {
namespace {

using testing::hasEvent;
using testing::LoopbackDevices;

TEST(EmbeddedRelay, RunsOnItsOwnThreadAndStopsCleanlyFromAnother) {
  SteadyClock clock;
  auto transport = EnetTransport::listen("127.0.0.1", 0, 16);
  ASSERT_NE(transport, nullptr);
  std::string address = "127.0.0.1:" + std::to_string(transport->port());
  auto relay = std::make_unique<Relay>(std::move(transport), clock);
  std::thread loop([&relay] { relay->run(5); });

  LoopbackDevices devices;
  std::size_t player = devices.add(address, "FreeForAll2.2");
  ASSERT_TRUE(devices.waitUntil([&] { return devices[player].inLobby(); }));
  devices[player].createRoom(RoomOptions{10});
  ASSERT_TRUE(devices.waitUntil([&] { return devices[player].inRoom(); }));

  relay->stop();
  loop.join();
  relay.reset();  // its clients are told at once, not left to time out
  EXPECT_TRUE(devices.waitUntil([&] { return hasEvent<event::ConnectionLost>(devices.events(player)); }, 1.0));
  EXPECT_FALSE(devices[player].isConnected());
}

}  // namespace
}  // namespace net
