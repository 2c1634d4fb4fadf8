// Back into a room by its number: only a room that a random join could find takes a
// returning client; any other answer sends it back to matchmaking.
#include <gtest/gtest.h>

#include <functional>

#include "sim/net/RawPeer.h"
#include "sim/net/SimRoom.h"

using namespace net;
using net::testing::RawPeer;

namespace {

// Sends the relay a join by room number from a RawPeer and checks the answer. Success shows as a
// nonzero actor number, refusal as actor 0 together with one JoinRandomFailed, the same message a
// random join gets. The peer is not one of the Simulation's clients, so each wait has to alternate
// sim.frame() with back.pump(), and the hello must be answered before the join is sent.
constexpr LinkConditions kLink{0.02, 0.005, 0.0};

TEST(RejoinRoom, OnlyAnOpenVisibleRoomWithSpaceTakesAReturningClientBack) {
  struct Case {
    const char* room;
    RoomOptions options;
    std::function<void(Simulation&, std::size_t master)> before;
    bool joins;
  };
  const Case cases[] = {
      {"open, visible, with space", {.maxPlayers = 10}, {}, true},
      {"closed by its master", {.maxPlayers = 10}, [](Simulation& s, std::size_t m) { s.client(m).setRoomOpen(false); }, false},
      {"full", {.maxPlayers = 2}, {}, false},
      {"hidden", {.maxPlayers = 10, .isVisible = false}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    Simulation sim;
    std::size_t a = sim.addClient("FreeForAll2.2", kLink);
    std::size_t b = sim.addClient("FreeForAll2.2", kLink);
    ASSERT_TRUE(sim.runUntil([&] { return sim.client(a).inLobby() && sim.client(b).inLobby(); }));
    sim.client(a).createRoom(c.options);
    ASSERT_TRUE(sim.runUntil([&] { return sim.client(a).inRoom(); }));
    // A limit of 2 marks the full case: a and b take both places, so the returning peer would be
    // the third. In the other cases b stays in the lobby.
    if (c.options.maxPlayers == 2) {
      sim.client(b).joinRandomRoom();
      ASSERT_TRUE(sim.runUntil([&] { return sim.client(b).inRoom(); }));
    }
    // Cases without a preparation step hold an empty std::function, and calling one would throw
    // std::bad_function_call.
    if (c.before) c.before(sim, a);
    // Gives a change such as the closing time to reach the relay before the peer asks.
    sim.run(0.2);

    RawPeer back(sim.network().dial(kLink));
    auto run = [&](double seconds) {
      for (double t = 0; t < seconds; t += Simulation::kFrame) {
        sim.frame();
        back.pump();
      }
    };
    run(0.2);
    back.hello("FreeForAll2.2");
    run(0.2);
    ASSERT_TRUE(back.welcomed());
    back.send(msg::JoinRoom{sim.client(a).roomId()});
    run(0.3);
    EXPECT_EQ(back.actor() != 0, c.joins);
    EXPECT_EQ(back.received<msg::JoinRandomFailed>().size(), c.joins ? 0u : 1u);
    if (c.joins) {
      EXPECT_EQ(back.received<msg::JoinedRoom>().back().room, sim.client(a).roomId());
    }
  }
}

TEST(RejoinRoom, ARoomThatIsGoneIsAnsweredAsAFailedJoin) {
  Simulation sim;
  RawPeer back(sim.network().dial(kLink));
  for (int i = 0; i < 20; ++i) {
    sim.frame();
    back.pump();
  }
  back.hello("FreeForAll2.2");
  for (int i = 0; i < 20; ++i) {
    sim.frame();
    back.pump();
  }
  // No room was ever created in this simulation, so whatever number is sent names a missing room.
  back.send(msg::JoinRoom{12345});
  for (int i = 0; i < 20; ++i) {
    sim.frame();
    back.pump();
  }
  EXPECT_EQ(back.received<msg::JoinRandomFailed>().size(), 1u);
  EXPECT_EQ(back.actor(), 0);
}

}  // namespace
