// Clients that break the protocol, on the virtual network: each is refused or dropped,
// with its reason in the log, and the relay goes on serving everyone else.

#include "sim/net/EventHelpers.h"
#include "sim/net/RawPeer.h"
#include "sim/net/SimRoom.h"

#include <gtest/gtest.h>

#include <functional>

namespace net {
namespace {

using testing::callsNamed;
using testing::eventsOf;
using testing::formRoom;
using testing::RawPeer;

constexpr LinkConditions kLink{0.02, 0.005, 0.0};
constexpr ViewId kMatchController = 7;

struct HostileClient : ::testing::Test {
  Simulation sim;
  std::size_t victim = sim.addClient("FreeForAll2.2", kLink);
  std::size_t witness = sim.addClient("FreeForAll2.2", kLink);

  void SetUp() override { formRoom(sim, {victim, witness}); }

  void runWith(RawPeer& raw, double seconds) {
    for (double t = 0.0; t < seconds; t += Simulation::kFrame) {
      sim.frame();
      raw.pump();
    }
  }
  // A raw connection that has said hello and, when asked, joined the victim's room.
  std::unique_ptr<RawPeer> intruder(bool joinRoom) {
    auto raw = std::make_unique<RawPeer>(sim.network().dial(kLink));
    runWith(*raw, 0.2);
    raw->hello("FreeForAll2.2");
    runWith(*raw, 0.2);
    EXPECT_TRUE(raw->welcomed());
    if (joinRoom) {
      raw->send(msg::JoinRandomRoom{});
      runWith(*raw, 0.3);
      EXPECT_GT(raw->actor(), 2);
    }
    return raw;
  }
  // The room still works: a call from the witness reaches the victim with its true sender.
  void expectRoomStillServes() {
    sim.clearEvents(victim);
    sim.client(witness).call(kMatchController, "stillHere", Args{}, Target::others());
    ASSERT_TRUE(sim.runUntil([&] { return !callsNamed(sim.events(victim), "stillHere").empty(); }));
    EXPECT_EQ(callsNamed(sim.events(victim), "stillHere")[0].sender, 2);
    EXPECT_TRUE(sim.client(victim).isConnected());
    EXPECT_TRUE(sim.client(witness).isConnected());
  }
};

// A client cannot speak in another's name: the only sender field on the wire is the
// relay's own, and a client that sends what only the relay sends is dropped.
TEST_F(HostileClient, AForgedSenderNeverReachesAnyone) {
  struct Case {
    const char* what;
    std::function<void(RawPeer&)> attack;
  };
  const Case cases[] = {
      {"a delivered call naming the victim as sender",
       [](RawPeer& raw) { raw.send(msg::CallDelivered{kMatchController, "ApplyDamage", 1, 0.0, Args{500, 1001}}); }},
      {"the same, sealed",
       [](RawPeer& raw) { raw.sendSealed(msg::CallDelivered{kMatchController, "ApplyDamage", 1, 0.0, Args{500, 1001}}); }},
      {"a call with a sender field tacked on", [](RawPeer& raw) {
         Buffer bytes;
         encode(msg::Call{kMatchController, "ApplyDamage", Target::all(), Args{500, 1001}}, bytes);
         bytes.insert(bytes.end(), {1, 0, 0, 0});
         raw.sendBytes(bytes);
       }},
  };
  for (const Case& c : cases) {
    auto raw = intruder(true);
    for (std::size_t d : {victim, witness}) sim.clearEvents(d);
    c.attack(*raw);
    runWith(*raw, 1.0);
    EXPECT_TRUE(raw->disconnected()) << c.what;
    for (std::size_t d : {victim, witness}) {
      EXPECT_TRUE(callsNamed(sim.events(d), "ApplyDamage").empty()) << c.what;
      EXPECT_EQ(eventsOf<event::PlayerLeft>(sim.events(d)).size(), 1U) << c.what << ": the forger is gone";
    }
    expectRoomStillServes();
  }
}

// The same intruder speaking properly is heard, under its own number.
TEST_F(HostileClient, AnHonestCallCarriesTheTrueSender) {
  auto raw = intruder(true);
  sim.clearEvents(victim);
  raw->send(msg::Call{kMatchController, "ApplyDamage", Target::all(), Args{500, 1001}});
  raw->sendSealed(msg::Call{kMatchController, "sincPoints", Target::all(), Args{10}});
  runWith(*raw, 1.0);
  auto calls = eventsOf<event::CallReceived>(sim.events(victim));
  ASSERT_EQ(calls.size(), 2U);
  for (const auto& call : calls) EXPECT_EQ(call.sender, 3);
}

// A sender says when it sent a call; the relay holds that to the second before arrival.
TEST_F(HostileClient, ACallCannotClaimToBeOlderThanASecondNorFromTheFuture) {
  auto raw = intruder(true);
  const struct {
    const char* what;
    double offset;  // claimed send time minus the relay's time at sending
    double earliest, latest;  // of the stamp minus the relay's time at sending
  } cases[] = {
      {"an honest claim", 0.0, -0.001, 0.001},
      {"a hundred seconds ago", -100.0, -1.001, -0.9},
      {"a hundred seconds ahead", 100.0, 0.0, 0.2},
  };
  for (const auto& c : cases) {
    sim.clearEvents(victim);
    double now = sim.now();
    raw->send(msg::Call{kMatchController, "sincPoints", Target::all(), Args{10}, now + c.offset});
    runWith(*raw, 1.0);
    auto calls = eventsOf<event::CallReceived>(sim.events(victim));
    ASSERT_EQ(calls.size(), 1U) << c.what;
    EXPECT_GE(calls[0].serverTime - now, c.earliest) << c.what;
    EXPECT_LE(calls[0].serverTime - now, c.latest) << c.what;
  }
}

TEST_F(HostileClient, MalformedAndOversizedPacketsDropOnlyTheirSender) {
  struct Case {
    const char* what;
    bool hello;  // says a proper hello first
    Buffer packet;
  };
  Buffer garbage(200);
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
  Buffer truncatedCall;
  encode(msg::Call{kMatchController, "ShootLR", Target::all(), Args{Vec3{}, Vec3{}, 1.0F, 10}}, truncatedCall);
  for (int i = 0; i < 3; ++i) truncatedCall.pop_back();
  Buffer bogusSeal{static_cast<std::uint8_t>(MessageType::Sealed)};
  bogusSeal.resize(40, 0xAB);
  Buffer oldHello;  // protocol 5 took one call per room-sealed packet
  encode(msg::Hello{kProtocolVersion - 1, "FreeForAll2.2", KeyPair().publicKey(), 0.0}, oldHello);
  const Case cases[] = {
      {"a hello of an older protocol", false, oldHello},
      {"garbage before any hello", false, garbage},
      {"a call before any hello", false, Buffer(truncatedCall.begin(), truncatedCall.end())},
      {"garbage after the hello", true, garbage},
      {"a truncated call", true, truncatedCall},
      {"an oversized packet", true, Buffer(limits::kMaxPacketBytes + 1, 10)},
      {"a seal that does not open", true, bogusSeal},
      {"an empty packet", true, Buffer{}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<RawPeer> raw = c.hello ? intruder(false) : std::make_unique<RawPeer>(sim.network().dial(kLink));
    runWith(*raw, 0.2);
    raw->sendBytes(c.packet);
    runWith(*raw, 0.5);
    EXPECT_TRUE(raw->disconnected()) << c.what;
    expectRoomStillServes();
  }
  EXPECT_EQ(sim.relay().stats().players, 2U);
  EXPECT_EQ(sim.relay().stats().connections, 2U);
}

TEST_F(HostileClient, ASilentConnectionIsClosedAfterTheHelloTimeout) {
  const double deadline = RelayOptions{}.helloTimeout;
  RawPeer raw(sim.network().dial(kLink));
  runWith(raw, deadline - 0.5);
  EXPECT_FALSE(raw.disconnected());
  runWith(raw, 2.0);  // the relay looks once a second
  EXPECT_TRUE(raw.disconnected());
}

// A view number from another player's range is refused: nobody sees the object and the
// creator is told to take it back.
TEST_F(HostileClient, ACreationInAnotherPlayersRangeIsRefused) {
  auto raw = intruder(true);
  sim.clearEvents(victim);
  raw->send(msg::Instantiate{1001, "flying_dutchman", Vec3{}, Quat{}, false});
  raw->send(msg::Instantiate{3001, "AI_nina", Vec3{}, Quat{}, true});  // room-owned, not master
  raw->send(msg::Instantiate{3002, "nina", Vec3{}, Quat{}, false});    // its own: fine
  runWith(*raw, 1.0);
  auto created = eventsOf<event::ObjectCreated>(sim.events(victim));
  ASSERT_EQ(created.size(), 1U);
  EXPECT_EQ(created[0].record.view, 3002);
  auto takenBack = raw->received<msg::ObjectDestroyed>();
  ASSERT_EQ(takenBack.size(), 2U);
  EXPECT_EQ(takenBack[0].view, 1001);
  EXPECT_EQ(takenBack[1].view, 3001);
  EXPECT_FALSE(raw->disconnected()) << "a refused operation is not a malformed packet";
}

// A flood is cut to the client's budget; the room goes on.
TEST_F(HostileClient, AFloodIsCutToTheBudget) {
  auto raw = intruder(true);
  sim.clearEvents(victim);
  for (int i = 0; i < 2000; ++i) raw->send(msg::Call{kMatchController, "spam", Target::others(), Args{i}});
  runWith(*raw, 2.0);
  std::size_t through = callsNamed(sim.events(victim), "spam").size();
  EXPECT_GT(through, 0U);
  EXPECT_LT(through, 1000U);
  expectRoomStillServes();
}

}  // namespace
}  // namespace net
