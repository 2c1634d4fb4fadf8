// Connecting, lobbies and losing the connection, on the virtual network.

#include "sim/net/EventHelpers.h"
#include "sim/net/SimRoom.h"

#include <gtest/gtest.h>

#include <sstream>

namespace net {
namespace {

using testing::callsNamed;
using testing::eventsOf;
using testing::formRoom;
using testing::hasEvent;

// Takes clients through connecting, the lobby, refusal, link loss and reconnecting, and checks
// both the client's state and its event log. Most tests add clients to a Simulation, run it until
// a condition holds and then assert. The waits that later checks depend on use ASSERT, so a state
// that was never reached ends the test there. The test without a relay has no Simulation, so it
// advances the network and polls the client itself. The last test reduces whole runs to text and
// compares them by seed.
constexpr LinkConditions kLink{0.03, 0.01, 0.02};

TEST(Connection, TheLobbyIsJoinedAfterConnecting) {
  Simulation sim;
  std::size_t c = sim.addClient("FreeForAll2.2", kLink);
  EXPECT_FALSE(sim.client(c).isConnected());
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(c).inLobby(); }));
  EXPECT_TRUE(sim.client(c).isConnected());
  EXPECT_EQ(eventsOf<event::JoinedLobby>(sim.events(c)).size(), 1U);
  EXPECT_FALSE(sim.client(c).inRoom());
}

TEST(Connection, TheServerWidePlayerLimitAnswersServerFull) {
  SimulationOptions options;
  options.relay.maxPlayers = 2;
  Simulation sim(options);
  std::size_t a = sim.addClient("FreeForAll2.2", kLink);
  std::size_t b = sim.addClient("TeamBattle2.2", kLink);  // the limit is the relay's, across lobbies
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(a).inLobby() && sim.client(b).inLobby(); }));
  std::size_t third = sim.addClient("FreeForAll2.2", kLink);
  ASSERT_TRUE(sim.runUntil([&] { return hasEvent<event::ServerFull>(sim.events(third)); }));
  // The extra second gives a late ConnectionLost or FailedToConnect time to show up, so the checks
  // below prove that ServerFull is the only reason reported.
  sim.run(1.0);
  EXPECT_FALSE(sim.client(third).isConnected());
  EXPECT_FALSE(hasEvent<event::ConnectionLost>(sim.events(third)));
  EXPECT_FALSE(hasEvent<event::FailedToConnect>(sim.events(third)));

  sim.client(a).disconnect();
  // The relay has to hear of the disconnect before the fourth client asks, or the place could
  // still count as taken.
  sim.run(1.0);
  std::size_t fourth = sim.addClient("FreeForAll2.2", kLink);
  EXPECT_TRUE(sim.runUntil([&] { return sim.client(fourth).inLobby(); })) << "a place came free";
}

TEST(Connection, RoomsOfAnotherVersionNeverMeet) {
  Simulation sim;
  std::size_t ffa = sim.addClient("FreeForAll2.2", kLink);
  std::size_t team = sim.addClient("TeamBattle2.2", kLink);
  std::size_t ffa2 = sim.addClient("FreeForAll2.2", kLink);
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(ffa).inLobby() && sim.client(team).inLobby() && sim.client(ffa2).inLobby(); }));
  sim.client(ffa).createRoom(RoomOptions{10});
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(ffa).inRoom(); }));
  // Both clients make the same request while the room has space for ten, so only the version
  // string separates the one that fails from the one that gets in.
  sim.client(team).joinRandomRoom();
  sim.client(ffa2).joinRandomRoom();
  ASSERT_TRUE(sim.runUntil([&] { return hasEvent<event::JoinRandomFailed>(sim.events(team)) && sim.client(ffa2).inRoom(); }));
  EXPECT_EQ(sim.client(ffa2).roomId(), sim.client(ffa).roomId());
  EXPECT_EQ(sim.relay().stats().rooms, 1U);
}

TEST(Connection, NoRelayMeansFailedToConnect) {
  VirtualNetwork network;  // nobody listens
  Client client(network.clock());
  ASSERT_TRUE(client.connect(network.dial(kLink), "FreeForAll2.2"));
  std::vector<Event> seen;
  for (int i = 0; i < 60; ++i) {
    network.advance(Simulation::kFrame);
    // Each poll hands over a batch of events, so they are gathered over all 60 frames before the
    // check.
    for (const Event& e : client.poll()) seen.push_back(e);
  }
  EXPECT_TRUE(hasEvent<event::FailedToConnect>(seen));
  EXPECT_FALSE(client.isConnected());

  // Bad arguments fail at once: connect returns false and the very next poll carries the event,
  // with no network time in between. Code that watches only events still learns of the failure.
  EXPECT_FALSE(client.connect("not an address:port", "FreeForAll2.2"));
  EXPECT_TRUE(hasEvent<event::FailedToConnect>(client.poll()));
  EXPECT_FALSE(client.connect(network.dial(kLink), "bad\nversion"));
  EXPECT_TRUE(hasEvent<event::FailedToConnect>(client.poll()));
}

// A device whose link dies is gone for the others as if it had left.
TEST(Connection, ALostLinkIsReportedOnBothSides) {
  Simulation sim;
  std::size_t a = sim.addClient("FreeForAll2.2", kLink);
  std::size_t b = sim.addClient("FreeForAll2.2", kLink);
  formRoom(sim, {a, b});
  ViewId ship = sim.client(b).instantiate("Etruscan", Vec3{}, Quat{});
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(a).findView(ship) != nullptr; }));

  sim.network().cut(sim.link(b));
  ASSERT_TRUE(sim.runUntil([&] { return hasEvent<event::ConnectionLost>(sim.events(b)); }, 5.0));
  EXPECT_FALSE(sim.client(b).isConnected());
  EXPECT_FALSE(sim.client(b).inRoom());
  // The two sides learn of the cut separately, so a gets its own wait after b has reported the
  // loss.
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(a).players().size() == 1; }));
  EXPECT_EQ(sim.client(a).findView(ship), nullptr);
  EXPECT_EQ(eventsOf<event::PlayerLeft>(sim.events(a)).at(0).actor, 2);
}

TEST(Connection, ADisconnectIsQuietAndTheClientCanConnectAgain) {
  Simulation sim;
  std::size_t a = sim.addClient("FreeForAll2.2", kLink);
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(a).inLobby(); }));
  sim.client(a).disconnect();
  // Drops what was logged up to the disconnect, such as JoinedLobby, so the empty log below speaks
  // only for the second that follows.
  sim.clearEvents(a);
  sim.run(1.0);
  EXPECT_TRUE(sim.events(a).empty());
  EXPECT_EQ(sim.relay().stats().players, 0U);
  ASSERT_TRUE(sim.client(a).connect(sim.network().dial(kLink), "FreeForAll2.2"));
  EXPECT_TRUE(sim.runUntil([&] { return sim.client(a).inLobby(); }));
}

// The same seed gives the same run, packet for packet: what makes a failing sim test
// repeatable.
std::string traceOf(std::uint64_t seed) {
  Simulation sim(SimulationOptions{seed});
  std::vector<std::size_t> devices;
  for (int i = 0; i < 4; ++i) devices.push_back(sim.addClient("FreeForAll2.2", LinkConditions{0.06, 0.03, 0.1}));
  formRoom(sim, devices);
  for (int round = 0; round < 20; ++round) {
    for (std::size_t d : devices) {
      // Rounds 0, 3, 6 and so on to 18 go through allViaServer, 7 of the 20, and the other 13 go
      // to others, so the trace covers both kinds of delivery.
      sim.client(d).call(7, "tick", Args{round}, round % 3 == 0 ? Target::allViaServer() : Target::others(), true);
    }
    sim.frame();
  }
  // Lets calls still on their way arrive before the logs are read.
  sim.run(3.0);
  std::ostringstream trace;
  for (std::size_t d : devices) {
    for (const auto& call : callsNamed(sim.events(d), "tick")) {
      // One entry reads device:sender:round@time. With the server time in it, two runs that
      // deliver the same calls in the same order but at different moments still differ.
      trace << d << ':' << call.sender << ':' << *call.args.get<std::int32_t>(0) << '@' << call.serverTime << ' ';
    }
  }
  return trace.str();
}

TEST(Connection, ASeedMakesARunRepeatable) {
  std::string first = traceOf(11);
  // Two empty traces would be equal too, so the comparison means something only once calls are
  // known to have arrived.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, traceOf(11));
  // A different seed has to change the trace, which shows that the seed really reaches the run.
  EXPECT_NE(first, traceOf(12));
}

}  // namespace
}  // namespace net
