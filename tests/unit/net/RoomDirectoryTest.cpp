#include "net/RoomDirectory.h"

#include <gtest/gtest.h>

namespace net {
namespace {

constexpr std::string_view kVersion = "FreeForAll2.2";

TEST(RoomDirectory, ARoomIsNeverPromisedToMorePlayersThanItHolds) {
  RoomDirectory directory(2);
  std::mt19937_64 random(7);
  const RoomId room = directory.add(1, kVersion, RoomOptions{3});
  // The creator and two more; a fourth finds nothing, whether at random or by number.
  ASSERT_TRUE(directory.reserveRandom(kVersion, random));
  ASSERT_TRUE(directory.reserve(kVersion, room));
  EXPECT_FALSE(directory.reserveRandom(kVersion, random));
  EXPECT_FALSE(directory.reserve(kVersion, room));
  // One leaves: its place is free again, on the room's host.
  directory.release(room);
  auto seat = directory.reserveRandom(kVersion, random);
  ASSERT_TRUE(seat);
  EXPECT_EQ(seat->room, room);
  EXPECT_EQ(seat->host, 1U);
  // Another version's players never see it; a closed or hidden room is found by nobody.
  directory.release(room);
  EXPECT_FALSE(directory.reserveRandom("TeamBattle2.2", random));
  directory.setOpen(room, false);
  EXPECT_FALSE(directory.reserveRandom(kVersion, random));
  const RoomId hidden = directory.add(0, kVersion, RoomOptions{10, true, false});
  EXPECT_FALSE(directory.reserve(kVersion, hidden));
}

TEST(RoomDirectory, NewRoomsGoToTheLeastLoadedHostFirstToTheOneClientsReach) {
  RoomDirectory directory(3);
  EXPECT_EQ(directory.hostForNewRoom(), 0U);
  directory.add(0, kVersion, RoomOptions{10});
  EXPECT_EQ(directory.hostForNewRoom(), 1U);
  // A creator on its way with a ticket counts where it goes.
  directory.issue(RoomDirectory::Pass{1, std::string(kVersion), 0, RoomOptions{10}}, 0.0);
  EXPECT_EQ(directory.hostForNewRoom(), 2U);
}

TEST(RoomDirectory, ATicketWorksOnceAtItsOwnHostAndGivesItsPlaceBackWhenUnused) {
  RoomDirectory directory(2);
  std::mt19937_64 random(7);
  const RoomId room = directory.add(1, kVersion, RoomOptions{2});
  auto passFor = [&](const RoomDirectory::Seat& seat) {
    return RoomDirectory::Pass{seat.host, std::string(kVersion), seat.room, {}};
  };

  // Used at its host: once.
  auto seat = directory.reserveRandom(kVersion, random);
  ASSERT_TRUE(seat);
  Ticket ticket = directory.issue(passFor(*seat), 0.0);
  EXPECT_FALSE(directory.reserveRandom(kVersion, random)) << "the place is held for the ticket";
  auto pass = directory.redeem(ticket, 1, kVersion);
  ASSERT_TRUE(pass);
  EXPECT_EQ(pass->room, room);
  EXPECT_FALSE(directory.redeem(ticket, 1, kVersion));
  directory.release(room);

  struct Case {
    const char* what;
    std::size_t host;
    std::string_view version;
    double expireAt;  // < 0: not expired, redeemed instead
  };
  const Case cases[] = {
      {"shown at another host", 0, kVersion, -1.0},
      {"shown with another version", 1, "TeamBattle2.2", -1.0},
      {"not used in time", 1, kVersion, RoomDirectory::kTicketSeconds + 1.0},
  };
  for (const Case& c : cases) {
    auto held = directory.reserveRandom(kVersion, random);
    ASSERT_TRUE(held) << c.what;
    Ticket t = directory.issue(passFor(*held), 0.0);
    if (c.expireAt >= 0.0) {
      directory.expire(c.expireAt / 2);
      EXPECT_FALSE(directory.reserveRandom(kVersion, random)) << c.what << ": still held half-way";
      directory.expire(c.expireAt);
    } else {
      EXPECT_FALSE(directory.redeem(t, c.host, c.version)) << c.what;
    }
    EXPECT_FALSE(directory.redeem(t, 1, kVersion)) << c.what << ": void from then on";
    EXPECT_TRUE(directory.reserve(kVersion, room)) << c.what << ": the place is free again";
    directory.release(room);
  }
}

TEST(RoomDirectory, AClosedRoomTakesItsPromisedPlacesWithIt) {
  RoomDirectory directory(2);
  std::mt19937_64 random(7);
  directory.add(0, kVersion, RoomOptions{10, false});
  const RoomId room = directory.add(1, kVersion, RoomOptions{10});
  auto seat = directory.reserveRandom(kVersion, random);
  ASSERT_TRUE(seat);
  Ticket ticket = directory.issue(RoomDirectory::Pass{1, std::string(kVersion), room, {}}, 0.0);
  directory.release(room);  // the creator leaves: the room closes with a player on its way
  directory.remove(room);
  EXPECT_EQ(directory.rooms(), 1U);
  directory.expire(RoomDirectory::kTicketSeconds + 1.0);
  // Nothing is owed to its host any more: a new room goes there, not to the first (one player).
  EXPECT_EQ(directory.hostForNewRoom(), 1U);
  EXPECT_FALSE(directory.redeem(ticket, 1, kVersion));
}

}  // namespace
}  // namespace net
