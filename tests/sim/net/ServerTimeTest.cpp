// The client's estimate of the relay's clock, as a ship's fast-forward uses it: it must
// stay within a few milliseconds of the truth on a slow and jittery link.

#include "net/Simulation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace net {
namespace {

TEST(ServerTime, StaysWithinFiveMillisecondsOfTheRelaysClockOnAJitteryLink) {
  struct Case {
    const char* what;
    LinkConditions link;
    std::uint64_t seed;
  };
  const Case cases[] = {
      {"100 ms +- 20 ms", {0.1, 0.02, 0.0}, 1},
      {"100 ms +- 20 ms, another seed", {0.1, 0.02, 0.0}, 99},
      {"100 ms +- 20 ms with 5% loss", {0.1, 0.02, 0.05}, 7},
  };
  for (const Case& c : cases) {
    Simulation sim(SimulationOptions{c.seed});
    // The device's clock started long before the relay's.
    std::size_t device = sim.addClient("FreeForAll2.2", c.link, 1234.5);
    Client& client = sim.client(device);
    ASSERT_TRUE(sim.runUntil([&] { return client.inLobby(); }));
    client.createRoom(RoomOptions{10});  // the lobby is no place to stay for a minute
    sim.run(5.0);  // the quick pings after the welcome, and a few more

    double worst = 0.0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
      sim.frame();
      worst = std::max(worst, std::abs(client.serverTime() - sim.now()));
    }
    EXPECT_LT(worst, 0.005) << c.what;
    // A round trip is two legs of 80 to 120 ms, plus the wait for the next frame (and
    // now and then a resend).
    EXPECT_GT(client.ping(), 180) << c.what;
    if (c.link.loss == 0.0) {
      EXPECT_LT(client.ping(), 260) << c.what;
    }
  }
}

TEST(ServerTime, OfflineAndBeforeConnectingItIsTheLocalClock) {
  ManualClock clock;
  clock.set(10.0);
  Client client(clock);
  EXPECT_EQ(client.serverTime(), 10.0);
  client.startOffline();
  clock.set(11.0);
  EXPECT_EQ(client.serverTime(), 11.0);
}

}  // namespace
}  // namespace net
