// A room's life on the virtual network, under latency, jitter and loss: what each device
// sees as players come and go.

#include "sim/net/EventHelpers.h"
#include "sim/net/SimRoom.h"

#include <gtest/gtest.h>

namespace net {
namespace {

using testing::callsNamed;
using testing::eventsOf;
using testing::formRoom;
using testing::hasEvent;

// Checks that every device agrees on players, master and objects while rooms form, change hands,
// lose players and take new ones. Each test forms or creates a room, acts through one client, runs
// the simulation until the others have caught up, and then reads their state and event logs. Logs
// grow until they are cleared, so a test either clears them before the step it studies or counts
// in what came earlier.
constexpr LinkConditions kLink{0.05, 0.01, 0.05};
constexpr ViewId kMatchController = 7;  // a scene view: exists everywhere, never created

// Adds three clients but forms no room; each test passes formRoom the devices it wants, and the
// order gives actor numbers 1, 2 and 3 to a, b and c. GoogleTest builds a new fixture for each
// test, so nothing carries over. sim must stay declared before the clients, because their
// initialisers use it.
struct RoomFlow : ::testing::Test {
  Simulation sim;
  std::size_t a = sim.addClient("FreeForAll2.2", kLink);
  std::size_t b = sim.addClient("FreeForAll2.2", kLink);
  std::size_t c = sim.addClient("FreeForAll2.2", kLink);

  // True when the condition holds on every listed device, stopping at the first that fails. Inside
  // runUntil it waits for one moment at which all of them agree, not for each in turn.
  bool everywhere(const std::vector<std::size_t>& devices, const std::function<bool(Client&)>& holds) {
    for (std::size_t d : devices) {
      if (!holds(sim.client(d))) return false;
    }
    return true;
  }
};

TEST_F(RoomFlow, PlayersAndMasterAreTheSameOnEveryDevice) {
  formRoom(sim, {a, b, c}, RoomOptions{10, true, true, true});
  for (std::size_t d : {a, b, c}) {
    EXPECT_EQ(sim.client(d).players(), (std::vector<ActorId>{1, 2, 3})) << "device " << d;
    EXPECT_EQ(sim.client(d).masterActor(), 1);
  }
  EXPECT_EQ(sim.client(b).localActor(), 2);
  EXPECT_TRUE(sim.client(a).isMasterClient());
  EXPECT_FALSE(sim.client(c).isMasterClient());
  // The log of a names b and then c but not a itself: a player hears only of those who enter after
  // it.
  auto entered = eventsOf<event::PlayerEntered>(sim.events(a));
  ASSERT_EQ(entered.size(), 2U);
  EXPECT_EQ(entered[0].actor, 2);
  EXPECT_EQ(entered[1].actor, 3);
}

// The whole road of a room: objects of both kinds, the first player leaves, a newcomer
// arrives late.
TEST_F(RoomFlow, ALeaversShipGoesTheRoomsObjectsStayAndANewcomerGetsOnlyCreations) {
  formRoom(sim, {a, b, c});
  Client& first = sim.client(a);
  ViewId aiShip = first.instantiate("AI_black_pearl", Vec3{700, -100, 0}, Quat{}, true);
  ViewId firstShip = first.instantiate("Etruscan", Vec3{0, -100, 0}, Quat{});
  // The relay's order is creation order: b creates once it has seen a's objects.
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(b).views().size() == 2; }));
  ViewId secondShip = sim.client(b).instantiate("nina", Vec3{0, -200, 0}, Quat{});
  ASSERT_NE(aiShip, kNoView);
  // The checks below dereference findView, which gives nullptr for a view a device does not have
  // yet, so every device must hold all three objects first.
  ASSERT_TRUE(sim.runUntil([&] { return everywhere({a, b, c}, [](Client& cl) { return cl.views().size() == 3; }); }));
  // Owner and creator differ for a room object: a made it, but the room owns it. That is why it
  // outlives a further down, while firstShip, owned by actor 1, goes.
  EXPECT_EQ(sim.client(c).findView(aiShip)->owner, kRoomActor);
  EXPECT_EQ(sim.client(c).findView(aiShip)->creator, 1);
  EXPECT_EQ(sim.client(c).findView(firstShip)->owner, 1);
  EXPECT_EQ(sim.client(c).findView(secondShip)->templateName, "nina");
  EXPECT_EQ(eventsOf<event::ObjectCreated>(sim.events(a)).size(), 1U) << "the creator hears only of others' objects";

  // Calls before the newcomer: none of them may ever reach it.
  first.call(kMatchController, "mapEnd", Args{std::int32_t{30}}, Target::allViaServer(), true);
  sim.client(b).call(secondShip, "sincMyName", Args{std::string("Bob")}, Target::all(), true);
  sim.run(1.0);

  // Cleared so that the counts below cover only what a's leaving causes.
  for (std::size_t d : {b, c}) sim.clearEvents(d);
  ASSERT_TRUE(first.leaveRoom());
  ASSERT_TRUE(sim.runUntil([&] { return everywhere({b, c}, [](Client& cl) { return cl.players().size() == 2; }); }));
  for (std::size_t d : {b, c}) {
    Client& cl = sim.client(d);
    EXPECT_EQ(cl.findView(firstShip), nullptr) << "the leaver's ship is destroyed everywhere";
    EXPECT_NE(cl.findView(aiShip), nullptr) << "the room's AI ship stays";
    EXPECT_EQ(cl.masterActor(), 2) << "the earliest remaining player is master";
    auto destroyed = eventsOf<event::ObjectDestroyed>(sim.events(d));
    ASSERT_EQ(destroyed.size(), 1U);
    EXPECT_EQ(destroyed[0].view, firstShip);
    // at(0) throws when no such event was logged, so a missing one fails the test instead of
    // reading past the end.
    EXPECT_EQ(eventsOf<event::PlayerLeft>(sim.events(d)).at(0).actor, 1);
    EXPECT_EQ(eventsOf<event::MasterChanged>(sim.events(d)).at(0).master, 2);
  }
  EXPECT_TRUE(sim.client(b).isMasterClient());
  EXPECT_TRUE(hasEvent<event::JoinedLobby>(sim.events(a)));

  std::size_t late = sim.addClient("FreeForAll2.2", kLink);
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(late).inLobby(); }));
  sim.client(late).joinRandomRoom();
  // Two objects are left for the newcomer, aiShip and secondShip, since firstShip went with its
  // owner.
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(late).views().size() == 2; }));
  // Waits on after the objects have arrived, so that a replayed call would have time to show up in
  // the log.
  sim.run(2.0);

  const std::vector<Event>& seen = sim.events(late);
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (std::holds_alternative<event::JoinedRoom>(seen[i])) order.push_back(i);
  }
  ASSERT_EQ(order.size(), 1U);
  auto created = eventsOf<event::ObjectCreated>(seen);
  ASSERT_EQ(created.size(), 2U);
  EXPECT_EQ(created[0].record.view, aiShip) << "creations come in creation order";
  EXPECT_EQ(created[1].record.view, secondShip);
  // The creation must be the very next log entry after JoinedRoom, with nothing in between.
  EXPECT_TRUE(std::holds_alternative<event::ObjectCreated>(seen.at(order[0] + 1))) << "right after joined room";
  EXPECT_TRUE(eventsOf<event::CallReceived>(seen).empty()) << "no call is ever replayed";
  // The newcomer is 4 although only two players remain, because the number 1 is not given out
  // again.
  EXPECT_EQ(sim.client(late).players(), (std::vector<ActorId>{2, 3, 4}));
  EXPECT_EQ(sim.client(late).masterActor(), 2);

  // The newcomer hears calls made from now on, with their true sender.
  sim.client(b).call(secondShip, "sincMyStats", Args{std::string("Bob"), 10, 1, 0}, Target::one(4), true);
  ASSERT_TRUE(sim.runUntil([&] { return !callsNamed(sim.events(late), "sincMyStats").empty(); }));
  EXPECT_EQ(callsNamed(sim.events(late), "sincMyStats")[0].sender, 2);
}

// Room-owned objects are driven by whoever is master now.
TEST_F(RoomFlow, TheNewMasterDrivesTheRoomsObjects) {
  formRoom(sim, {a, b, c});
  ViewId aiShip = sim.client(a).instantiate("AI_nina", Vec3{}, Quat{}, true);
  // The simulation has not run since the call, so b's client refuses by itself, without an answer
  // from the relay.
  EXPECT_EQ(sim.client(b).instantiate("AI_nina", Vec3{}, Quat{}, true), kNoView) << "only the master makes room objects";
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(c).findView(aiShip) != nullptr; }));
  // A disconnect has to pass the role on just as leaving the room does. The next in line is b, the
  // earliest player still there.
  sim.client(a).disconnect();
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(b).isMasterClient(); }));
  EXPECT_FALSE(sim.client(c).destroy(aiShip)) << "not the master";
  EXPECT_TRUE(sim.client(b).destroy(aiShip));
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(c).findView(aiShip) == nullptr; }));
  EXPECT_TRUE(sim.client(b).views().empty());
}

TEST_F(RoomFlow, MasterRequestsAreAnsweredAndAnnounced) {
  formRoom(sim, {a, b, c});
  sim.client(a).requestMasterClient(3);
  ASSERT_TRUE(sim.runUntil([&] { return everywhere({a, b, c}, [](Client& cl) { return cl.masterActor() == 3; }); }));
  auto answers = eventsOf<event::MasterRequestAnswered>(sim.events(a));
  ASSERT_EQ(answers.size(), 1U);
  EXPECT_TRUE(answers[0].accepted);
  EXPECT_TRUE(sim.client(c).isMasterClient());
  // Exactly one announcement each, for the old and the new master as well as for the bystander.
  for (std::size_t d : {a, b, c}) EXPECT_EQ(eventsOf<event::MasterChanged>(sim.events(d)).size(), 1U);

  // Only the master hands the role on: a player may not take it for itself, nor give it away.
  sim.client(b).requestMasterClient(2);
  sim.client(c).requestMasterClient(99);
  sim.client(a).requestMasterClient(1);  // not master, and not for itself
  // The logs were not cleared, so a's first answer, the accepted one, still counts: a needs two in
  // all, and its refusal is at index 1.
  ASSERT_TRUE(sim.runUntil([&] {
    return eventsOf<event::MasterRequestAnswered>(sim.events(b)).size() == 1 &&
           eventsOf<event::MasterRequestAnswered>(sim.events(c)).size() == 1 &&
           eventsOf<event::MasterRequestAnswered>(sim.events(a)).size() == 2;
  }));
  EXPECT_FALSE(eventsOf<event::MasterRequestAnswered>(sim.events(b))[0].accepted) << "not for itself";
  EXPECT_FALSE(eventsOf<event::MasterRequestAnswered>(sim.events(c))[0].accepted) << "no such player";
  EXPECT_FALSE(eventsOf<event::MasterRequestAnswered>(sim.events(a))[1].accepted) << "a former master has no say";
  // A refused request must not change the master later either, so the role is checked again after
  // another second.
  sim.run(1.0);
  for (std::size_t d : {a, b, c}) EXPECT_EQ(sim.client(d).masterActor(), 3);
}

TEST_F(RoomFlow, ClosedInvisibleAndFullRoomsTakeNoRandomJoins) {
  struct Case {
    const char* what;
    RoomOptions options;
    bool closeAfterwards;
  };
  // The first three values are the player limit, open and visible. Each case spoils one of them;
  // with a limit of 1 the owner alone fills the room.
  const Case cases[] = {
      {"closed by its master", RoomOptions{10, true, true, true}, true},
      {"created closed", RoomOptions{10, false, true, true}, false},
      {"not visible", RoomOptions{10, true, false, true}, false},
      {"full", RoomOptions{1, true, true, true}, false},
  };
  for (const Case& cs : cases) {
    // Each case gets its own simulation, because a room left over from an earlier case could
    // otherwise affect the random join.
    Simulation s;
    std::size_t owner = s.addClient("FreeForAll2.2", kLink);
    std::size_t other = s.addClient("FreeForAll2.2", kLink);
    ASSERT_TRUE(s.runUntil([&] { return s.client(owner).inLobby() && s.client(other).inLobby(); }));
    s.client(owner).createRoom(cs.options);
    ASSERT_TRUE(s.runUntil([&] { return s.client(owner).inRoom(); }));
    if (cs.closeAfterwards) {
      ASSERT_TRUE(s.client(owner).setRoomOpen(false));
      // The owner's own view of the room changes at once, before the simulation runs. The half
      // second after it is for the relay to learn of the closing.
      EXPECT_FALSE(s.client(owner).roomIsOpen());
      s.run(0.5);
    }
    s.client(other).joinRandomRoom();
    ASSERT_TRUE(s.runUntil([&] { return hasEvent<event::JoinRandomFailed>(s.events(other)); })) << cs.what;
    // A failed random join leaves the client in the lobby, from where it can ask again.
    EXPECT_TRUE(s.client(other).inLobby()) << cs.what;
  }
}

TEST_F(RoomFlow, WhatARoomStillSaysAfterLeavingIsIgnoredAndARejoinStartsClean) {
  formRoom(sim, {a, b});
  sim.client(b).instantiate("nina", Vec3{}, Quat{});
  sim.client(b).call(kMatchController, "mapEnd", Args{}, Target::allViaServer());
  sim.client(a).leaveRoom();  // the creation and the call are still on their way to a
  // Cleared right after leaving, with no frame run in between, so whatever the log holds later
  // arrived after a had left.
  sim.clearEvents(a);
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(a).inLobby(); }));
  // Reaching the lobby does not prove that the old room's packets have all come in, so the run
  // goes on before the log is checked.
  sim.run(1.0);
  EXPECT_FALSE(hasEvent<event::ObjectCreated>(sim.events(a)));
  EXPECT_FALSE(hasEvent<event::CallReceived>(sim.events(a)));
  EXPECT_TRUE(sim.client(a).views().empty());

  sim.client(a).joinRandomRoom();
  // The single view is b's object. It was kept from a after leaving, and now comes with the fresh
  // join.
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(a).inRoom() && sim.client(a).views().size() == 1; }));
  EXPECT_EQ(sim.client(a).localActor(), 3) << "a new actor number, never an old one";
  // View numbers follow the actor number: actor 3 starts at 3 * 1000 + 1 = 3001, so a's new
  // objects cannot clash with numbers from its first stay as actor 1.
  EXPECT_EQ(sim.client(a).instantiate("Etruscan", Vec3{}, Quat{}), 3001);
}

}  // namespace
}  // namespace net
