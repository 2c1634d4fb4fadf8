// Remote calls between devices on the virtual network: who gets them, in which order, with
// which sender and timestamp, and what the wire shows of secure ones.

#include "sim/net/EventHelpers.h"
#include "sim/net/SimRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace net {
namespace {

using testing::callsNamed;
using testing::eventsOf;
using testing::formRoom;

constexpr ViewId kMatchController = 7;
// Enough jitter and loss that packets of different senders interleave differently on
// every link, and resends happen often.
constexpr LinkConditions kRoughLink{0.08, 0.03, 0.1};

struct CallDelivery : ::testing::Test {
  Simulation sim;
  std::vector<std::size_t> devices{sim.addClient("FreeForAll2.2", kRoughLink), sim.addClient("FreeForAll2.2", kRoughLink),
                                   sim.addClient("FreeForAll2.2", kRoughLink)};
  void SetUp() override { formRoom(sim, devices); }
  void clearAll() {
    for (std::size_t d : devices) sim.clearEvents(d);
  }
};

TEST_F(CallDelivery, TargetsReachExactlyWhoTheyName) {
  clearAll();
  Client& sender = sim.client(devices[0]);
  sender.call(kMatchController, "toAll", Args{}, Target::all());
  sender.call(kMatchController, "toOthers", Args{}, Target::others());
  sender.call(kMatchController, "toThree", Args{}, Target::one(3));
  sender.call(kMatchController, "toSelf", Args{}, Target::one(1));
  sender.call(kMatchController, "viaServer", Args{}, Target::allViaServer());
  sim.run(3.0);

  struct Expect {
    const char* name;
    bool at1, at2, at3;
  };
  const Expect table[] = {
      {"toAll", false, true, true},  // the sender ran its own copy already
      {"toOthers", false, true, true},
      {"toThree", false, false, true},
      {"toSelf", true, false, false},
      {"viaServer", true, true, true},
  };
  for (const Expect& e : table) {
    const bool wanted[] = {e.at1, e.at2, e.at3};
    for (std::size_t i = 0; i < 3; ++i) {
      auto got = callsNamed(sim.events(devices[i]), e.name);
      EXPECT_EQ(got.size(), wanted[i] ? 1U : 0U) << e.name << " at actor " << i + 1;
      for (const auto& call : got) EXPECT_EQ(call.sender, 1) << e.name;
    }
  }
}

// Over lossy links with resends, every device sees each sender's calls in the order sent,
// and the calls sent via the server in one and the same order everywhere, the senders'
// own copies included.
TEST_F(CallDelivery, OrderHoldsPerSenderAndViaTheServerForEveryone) {
  clearAll();
  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < devices.size(); ++i) {
      Client& c = sim.client(devices[i]);
      c.call(kMatchController, "seq", Args{round}, Target::others(), round % 2 == 0);
      c.call(kMatchController, "relayed", Args{static_cast<std::int32_t>(i), round}, Target::allViaServer());
    }
    sim.frame();
  }
  sim.run(5.0);

  std::vector<std::vector<std::pair<ActorId, int>>> relayedOrder;
  for (std::size_t d : devices) {
    std::map<ActorId, std::vector<int>> bySender;
    for (const auto& call : callsNamed(sim.events(d), "seq")) bySender[call.sender].push_back(*call.args.get<std::int32_t>(0));
    ASSERT_EQ(bySender.size(), 2U) << "device " << d;
    for (const auto& [sender, values] : bySender) {
      ASSERT_EQ(values.size(), std::size_t{kRounds}) << "nothing lost, from " << sender;
      EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "in send order, from " << sender;
    }
    std::vector<std::pair<ActorId, int>> order;
    for (const auto& call : callsNamed(sim.events(d), "relayed")) order.emplace_back(call.sender, *call.args.get<std::int32_t>(1));
    EXPECT_EQ(order.size(), std::size_t{3 * kRounds});
    relayedOrder.push_back(order);
  }
  EXPECT_EQ(relayedOrder[0], relayedOrder[1]);
  EXPECT_EQ(relayedOrder[0], relayedOrder[2]);
}

// The timestamp is the relay's clock when it forwarded the call: after it was sent, before
// it was received.
TEST_F(CallDelivery, TheTimestampIsWhenTheSenderSentIt) {
  clearAll();
  double sentAt = sim.now();
  sim.client(devices[0]).call(kMatchController, "startShipRotation",
                              Args{Vec3{1, 2, 3}, Quat{0, 0, 0, 1}, Vec3{4, 5, 6}, Vec3{7, 8, 9}}, Target::all(), true);
  ASSERT_TRUE(sim.runUntil([&] { return !callsNamed(sim.events(devices[1]), "startShipRotation").empty(); }));
  auto call = callsNamed(sim.events(devices[1]), "startShipRotation")[0];
  // The sender's own estimate of the server time: within a few ms of the relay's clock.
  EXPECT_NEAR(call.serverTime, sentAt, 0.01) << "the whole way counts as lag, both legs";
  EXPECT_LE(call.serverTime, sim.now() - 0.1) << "two legs of latency before it arrived";
  EXPECT_EQ(*call.args.get<Vec3>(3), (Vec3{7, 8, 9}));
  EXPECT_EQ(*call.args.get<Quat>(1), (Quat{0, 0, 0, 1}));
}

bool wireContains(const std::vector<Buffer>& wire, std::string_view text) {
  for (const Buffer& packet : wire) {
    std::string_view bytes(reinterpret_cast<const char*>(packet.data()), packet.size());
    if (bytes.find(text) != std::string_view::npos) return true;
  }
  return false;
}

TEST_F(CallDelivery, SecureCallsAreSealedOnEveryLinkAndPlainOnesAreNot) {
  std::vector<Buffer> wire;
  sim.network().setTap([&wire](LinkId, bool, Bytes packet) { wire.emplace_back(packet.begin(), packet.end()); });
  clearAll();
  sim.client(devices[0]).call(kMatchController, "sincMyName", Args{std::string("Captain Secret")}, Target::all(), true);
  sim.client(devices[0]).call(kMatchController, "sendChatMsg", Args{std::string("Captain Plain")}, Target::others(), false);
  sim.run(2.0);

  for (std::size_t i = 1; i < 3; ++i) {
    auto secret = callsNamed(sim.events(devices[i]), "sincMyName");
    ASSERT_EQ(secret.size(), 1U);
    EXPECT_EQ(*secret[0].args.get<std::string>(0), "Captain Secret");
  }
  EXPECT_FALSE(wireContains(wire, "Captain Secret")) << "neither on the way in nor on the way out";
  EXPECT_FALSE(wireContains(wire, "sincMyName"));
  EXPECT_TRUE(wireContains(wire, "Captain Plain")) << "plain calls are not encrypted";
}

TEST_F(CallDelivery, CallsOnUnknownViewsAndOutsideARoomGoNowhere) {
  clearAll();
  Client& sender = sim.client(devices[0]);
  EXPECT_TRUE(sender.call(5001, "ghost", Args{}, Target::others())) << "the client cannot know; the relay drops it";
  sim.run(1.0);
  EXPECT_TRUE(callsNamed(sim.events(devices[1]), "ghost").empty());
  sender.leaveRoom();
  EXPECT_FALSE(sender.call(kMatchController, "late", Args{}, Target::others()));
}

}  // namespace
}  // namespace net
