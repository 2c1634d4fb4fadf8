/*
 * Drives a Room through joins, departures, master changes and the creation and removal of objects,
 * checking both the answers and the state left behind. A join turns a peer into an actor number,
 * and the later calls speak of players by that number. The first actor is master, and each actor's
 * number also fixes which view numbers it may create. Tests share no room, but steps inside one
 * test build on each other, so their order matters.
 */
#include "net/Room.h"

#include <gtest/gtest.h>

namespace net {
namespace {

// Only the view number and the ownership flag bear on the outcomes checked with this helper; the
// other fields are filler.
msg::Instantiate object(ViewId view, bool roomOwned = false) {
  return msg::Instantiate{view, "Etruscan", Vec3{}, Quat{}, roomOwned};
}

TEST(Room, ActorNumbersCountUpAndAreNeverReused) {
  Room room(1, RoomOptions{});
  EXPECT_EQ(room.join(10), 1);
  EXPECT_EQ(room.join(11), 2);
  room.leave(2);
  EXPECT_EQ(room.join(12), 3);
  ASSERT_EQ(room.members().size(), 2U);
  // Actor 2 has gone, so the list holds actors 1 and 3 in order of joining.
  EXPECT_EQ(room.members()[1].actor, 3);
  EXPECT_EQ(room.members()[1].peer, 12U);
}

// The master role falls to the player who has been in the room longest.
TEST(Room, MasterPassesToTheEarliestRemainingPlayer) {
  struct Case {
    const char* what;
    ActorId handedTo;  // 0: nobody handed it over
    ActorId leaver;
    ActorId master;
    // Speaks of the departure alone: in the last row actor 3 is already master when actor 1
    // leaves, so the leave itself changes nothing.
    bool changed;
  };
  const Case cases[] = {
      {"the first master leaves", 0, 1, 2, true},
      {"another player leaves", 0, 3, 1, false},
      {"a handed-over master leaves", 3, 3, 1, true},
      {"the first player leaves after handing over", 3, 1, 3, false},
  };
  for (const Case& c : cases) {
    Room room(1, RoomOptions{});
    // A fresh room numbers peers 1 to 4 as actors 1 to 4, so the table can name actors directly.
    for (PeerId peer = 1; peer <= 4; ++peer) room.join(peer);
    if (c.handedTo != 0) {
      ASSERT_TRUE(room.setMaster(c.handedTo));
    }
    Room::Departure d = room.leave(c.leaver);
    EXPECT_EQ(room.master(), c.master) << c.what;
    EXPECT_EQ(d.masterChanged, c.changed) << c.what;
  }
}

TEST(Room, OnlyTheMasterHandsTheRoleToAnother) {
  Room room(1, RoomOptions{});
  room.join(1);
  room.join(2);
  room.join(3);
  EXPECT_FALSE(room.requestMaster(2, 3)) << "only the master hands the role to another";
  EXPECT_FALSE(room.requestMaster(2, 2)) << "nobody takes it for itself";
  EXPECT_EQ(room.master(), 1);
  // Each success sets up the next call: actor 2 may pass the role on only because it has just
  // received it, and actor 3 is then master, so its refusal comes from the absent target.
  EXPECT_TRUE(room.requestMaster(1, 2));
  EXPECT_TRUE(room.requestMaster(2, 3));
  EXPECT_FALSE(room.requestMaster(3, 5)) << "not in the room";
  // Actor 3 is master here, so the role goes back to actor 1 before the last departure leaves it
  // with nobody, shown as 0.
  room.leave(2);
  room.leave(3);
  room.leave(1);
  EXPECT_EQ(room.master(), 0);
  EXPECT_TRUE(room.empty());
}

TEST(Room, CreationsAreHeldToTheCreatorsRangeAndTheMastersRights) {
  Room room(1, RoomOptions{});
  room.join(1);  // actor 1, master
  room.join(2);  // actor 2
  struct Case {
    const char* what;
    ActorId creator;
    msg::Instantiate request;
    Room::Refusal expected;
  };
  // All rows run against one room in this order. Actor 2's numbers begin just above 2000, so 2001
  // fits while 2000 and 1005 do not, and "a number in use" depends on the first row having created
  // 2001.
  const Case cases[] = {
      {"own range", 2, object(2001), Room::Refusal::None},
      {"someone else's range", 2, object(1005), Room::Refusal::NotInRange},
      {"a scene view", 2, object(5), Room::Refusal::NotInRange},
      {"the range's round number", 2, object(2000), Room::Refusal::NotInRange},
      {"a negative number", 2, object(-2001), Room::Refusal::NotInRange},
      {"a number in use", 2, object(2001), Room::Refusal::ViewInUse},
      {"room-owned by a player", 2, object(2002, true), Room::Refusal::NotMaster},
      {"room-owned by the master", 1, object(1001, true), Room::Refusal::None},
  };
  for (const Case& c : cases) EXPECT_EQ(room.create(c.creator, c.request), c.expected) << c.what;
  // Only the two accepted requests left an object. A room-owned one belongs to kRoomActor but
  // still records who created it.
  ASSERT_EQ(room.objects().size(), 2U);
  EXPECT_EQ(room.objects()[0].owner, 2);
  EXPECT_EQ(room.objects()[1].owner, kRoomActor);
  EXPECT_EQ(room.objects()[1].creator, 1);
  EXPECT_TRUE(room.hasView(7)) << "scene views always carry calls";
  EXPECT_TRUE(room.hasView(2001));
  EXPECT_FALSE(room.hasView(2002));
}

TEST(Room, DestroyIsForTheOwnerOrForTheMasterOfRoomObjects) {
  Room room(1, RoomOptions{});
  room.join(1);
  room.join(2);
  room.create(1, object(1001, true));
  room.create(2, object(2001));
  // Ownership decides, not who created the object or who is master: 1001 is the room's, so a plain
  // player lacks the role, while 2001 is actor 2's and even the master may not remove it.
  EXPECT_EQ(room.destroy(2, 1001), Room::Refusal::NotMaster);
  EXPECT_EQ(room.destroy(1, 2001), Room::Refusal::NotOwner);
  // A scene view can carry calls, yet it has no created object behind it to destroy.
  EXPECT_EQ(room.destroy(1, 3), Room::Refusal::UnknownView);
  EXPECT_EQ(room.destroy(2, 2001), Room::Refusal::None);
  EXPECT_EQ(room.destroy(1, 1001), Room::Refusal::None);
  EXPECT_TRUE(room.objects().empty());
}

TEST(Room, ALeaversObjectsGoWhenTheRoomAskedForCleanUp) {
  for (bool cleanup : {true, false}) {
    Room room(1, RoomOptions{10, true, true, cleanup});
    room.join(1);
    room.join(2);
    room.create(1, object(1001, true));  // the master's AI ship: the room's
    room.create(1, object(1002));        // the master's own ship
    room.create(2, object(2001));
    Room::Departure d = room.leave(1);
    std::vector<ViewId> left;
    for (const RoomObject& o : room.objects()) left.push_back(o.view);
    if (cleanup) {
      EXPECT_EQ(d.destroyed, std::vector<ViewId>{1002});
      EXPECT_EQ(left, (std::vector<ViewId>{1001, 2001}));
    } else {
      EXPECT_TRUE(d.destroyed.empty());
      EXPECT_EQ(left.size(), 3U);
    }
    // Holds with and without clean-up, since 1001 is the room's and outlives its creator; actor 2
    // became master when actor 1 left.
    EXPECT_TRUE(room.destroy(2, 1001) == Room::Refusal::None) << "the new master drives the room's objects";
  }
}

TEST(Room, RandomJoinsNeedAnOpenVisibleRoomWithSpace) {
  struct Case {
    // In order: places, open to joins, visible, clean-up. Each refused row differs from the
    // accepted one in a single respect.
    RoomOptions options;
    int players;
    bool accepts;
  };
  const Case cases[] = {
      {{2, true, true, true}, 1, true},
      {{2, true, true, true}, 2, false},
      {{2, false, true, true}, 1, false},
      {{2, true, false, true}, 1, false},
  };
  for (const Case& c : cases) {
    Room room(1, c.options);
    for (int i = 0; i < c.players; ++i) room.join(PeerId(i + 1));
    EXPECT_EQ(room.acceptsRandomJoin(), c.accepts);
  }
}

}  // namespace
}  // namespace net


namespace net {
namespace {

// Without clean-up a leaver's objects stay, and whoever comes back gets a fresh range: the
// room's own cap is what holds it to a size.
TEST(Room, LiveObjectsAreCappedPerCreatorAndPerRoomAcrossRejoins) {
  // Three live objects per creator, seven in the room. The master makes one, the next two actors
  // three each (1 + 3 + 3 = 7), and the last three rounds get nothing.
  Room room(1, RoomOptions{10, true, true, false}, ObjectCaps{3, 7});
  auto object = [](ViewId view) { return msg::Instantiate{view, "AI_nina", Vec3{}, Quat{}, false}; };
  ActorId master = room.join(1);
  EXPECT_EQ(room.create(master, object(1001)), Room::Refusal::None);
  std::size_t accepted = 1;
  for (int round = 0; round < 5; ++round) {
    ActorId actor = room.join(static_cast<PeerId>(10 + round));
    std::size_t mine = 0;
    for (ViewId slot = 1; slot <= 4; ++slot) {
      Room::Refusal r = room.create(actor, object(actor * kViewsPerActor + slot));
      // The creator's cap is tested first: in the second round's fourth slot both caps are full,
      // and ActorCap is the expected answer.
      Room::Refusal expected = mine == 3 ? Room::Refusal::ActorCap
                               : accepted == 7 ? Room::Refusal::RoomCap
                                               : Room::Refusal::None;
      EXPECT_EQ(r, expected) << "round " << round << ", slot " << slot;
      if (r == Room::Refusal::None) ++accepted, ++mine;
    }
    room.leave(actor);
  }
  EXPECT_EQ(accepted, 7U);
  EXPECT_EQ(room.objects().size(), 7U);

  // A destroyed object frees its place under both caps, and lookups follow the removal.
  ViewId first = room.objects()[1].view;
  // View numbers are copied out before the removal, which may shift the entries in the list.
  ViewId kept = room.objects()[2].view;
  ASSERT_EQ(room.destroy(master, 1001), Room::Refusal::None);
  EXPECT_FALSE(room.hasView(1001));
  EXPECT_TRUE(room.hasView(first));
  EXPECT_TRUE(room.hasView(kept));
  // The master is back to none of its three and the room to six of its seven, so one more fits,
  // placed at the end of the list.
  EXPECT_EQ(room.create(master, object(1002)), Room::Refusal::None);
  EXPECT_EQ(room.objects().back().view, 1002);
}

}  // namespace
}  // namespace net
