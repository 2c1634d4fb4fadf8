/*
 * Runs a client that startOffline has put in a world of its own, where it is actor 1 and master of
 * any room it creates. Requests return at once whether they were taken, while their outcomes wait
 * as events until the next poll, which hands them over and empties the queue. The tests therefore
 * often poll once after createRoom, so that the JoinedRoom event does not mix with what they look
 * at next.
 */
#include "net/Client.h"
#include "sim/net/EventHelpers.h"

#include <gtest/gtest.h>

namespace net {
namespace {

using testing::callsNamed;
using testing::eventsOf;
using testing::hasEvent;

struct OfflineClient : ::testing::Test {
  // Declared before the client, which keeps reading it: members are built in this order and
  // destroyed in reverse, so the clock outlives its user.
  ManualClock clock;
  Client client{clock};
  void SetUp() override {
    clock.set(42.0);
    client.startOffline();
  }
  std::vector<Event> poll() { return client.poll(); }
};

TEST_F(OfflineClient, IsInTheLobbyAtOnceAndCreatesARoomForOneMaster) {
  EXPECT_TRUE(client.isConnected());
  EXPECT_TRUE(client.inLobby());
  EXPECT_TRUE(poll().empty()) << "the game goes to its lobby handler by itself";

  // True means only that the request was taken; the failure itself arrives as an event.
  ASSERT_TRUE(client.joinRandomRoom());
  EXPECT_TRUE(hasEvent<event::JoinRandomFailed>(poll())) << "offline there is no room to join";

  ASSERT_TRUE(client.createRoom(RoomOptions{1, true, false, false}));
  EXPECT_TRUE(hasEvent<event::JoinedRoom>(poll()));
  EXPECT_TRUE(client.inRoom());
  EXPECT_EQ(client.players(), std::vector<ActorId>{1});
  EXPECT_EQ(client.localActor(), 1);
  EXPECT_TRUE(client.isMasterClient());
  EXPECT_EQ(client.ping(), 0);
  EXPECT_EQ(client.serverTime(), 42.0);
}

TEST_F(OfflineClient, CallsComeBackOnlyViaTheServerOrToOneself) {
  client.createRoom(RoomOptions{1});
  poll();
  clock.set(50.0);
  // Of these five calls two come back: the one to all via the server and the one to actor 1
  // itself. The call to actor 2 vanishes, as nobody else is in the room.
  client.call(7, "mapEnd", Args{std::int32_t{10}}, Target::allViaServer(), true);
  client.call(7, "updateMapAndTime", Args{std::int32_t{1}, std::int32_t{90}}, Target::one(1), true);
  client.call(7, "startShipRotation", Args{}, Target::all());
  client.call(7, "sendChatMsg", Args{std::string("a"), std::string("b")}, Target::others());
  client.call(7, "lost", Args{}, Target::one(2));

  std::vector<Event> events = poll();
  auto calls = eventsOf<event::CallReceived>(events);
  ASSERT_EQ(calls.size(), 2U) << "all and others run on the sender by its own hand";
  EXPECT_EQ(calls[0].name, "mapEnd");
  EXPECT_EQ(calls[0].sender, 1);
  // The stamp is the clock at the time of the call, 50, not the 42 at which the client started.
  EXPECT_EQ(calls[0].serverTime, 50.0);
  EXPECT_EQ(*calls[0].args.get<std::int32_t>(0), 10);
  EXPECT_EQ(calls[1].name, "updateMapAndTime");
  EXPECT_TRUE(poll().empty());
}

TEST_F(OfflineClient, CreationsAndDestroysTakeEffectAtOnce) {
  EXPECT_EQ(client.instantiate("Etruscan", Vec3{}, Quat{}), kNoView) << "not in a room yet";
  client.createRoom(RoomOptions{1});
  poll();
  // The last argument gives the object to the room instead of the player. Both kinds draw from one
  // sequence, hence 1001 and then 1002.
  ViewId ai = client.instantiate("AI_greek_scout", Vec3{100, -100, 0}, Quat{}, true);
  ViewId mine = client.instantiate("Etruscan", Vec3{0, -100, 0}, Quat{});
  EXPECT_EQ(ai, 1001);
  EXPECT_EQ(mine, 1002);
  ASSERT_EQ(client.views().size(), 2U);
  EXPECT_EQ(client.findView(ai)->owner, kRoomActor);
  EXPECT_EQ(client.findView(mine)->owner, 1);
  EXPECT_EQ(client.findView(mine)->templateName, "Etruscan");
  EXPECT_TRUE(client.destroy(ai));
  EXPECT_FALSE(client.destroy(ai)) << "already gone";
  EXPECT_FALSE(client.destroy(5)) << "scene views are not destroyed";
  EXPECT_EQ(client.views().size(), 1U);
  EXPECT_TRUE(poll().empty()) << "the creator hears nothing of its own objects";
}

TEST_F(OfflineClient, MasterRequestsAndLeaving) {
  client.createRoom(RoomOptions{1});
  poll();
  // Actor 1 is the only player, so asking for it succeeds and asking for the absent actor 2 fails.
  // Both are answered, in the order asked.
  client.requestMasterClient(1);
  client.requestMasterClient(2);
  auto answers = eventsOf<event::MasterRequestAnswered>(poll());
  ASSERT_EQ(answers.size(), 2U);
  EXPECT_TRUE(answers[0].accepted);
  EXPECT_FALSE(answers[1].accepted);

  // Leaves an object and a call behind on purpose: leaving the room must drop its views, and
  // afterwards call must refuse.
  client.instantiate("Etruscan", Vec3{}, Quat{});
  client.call(7, "mapEnd", Args{}, Target::allViaServer());
  ASSERT_TRUE(client.leaveRoom());
  std::vector<Event> events = poll();
  EXPECT_TRUE(hasEvent<event::JoinedLobby>(events));
  EXPECT_TRUE(client.views().empty());
  EXPECT_FALSE(client.inRoom());
  EXPECT_FALSE(client.call(7, "mapEnd", Args{}, Target::allViaServer()));

  client.disconnect();
  EXPECT_FALSE(client.isConnected());
  EXPECT_TRUE(poll().empty());
}

}  // namespace
}  // namespace net
