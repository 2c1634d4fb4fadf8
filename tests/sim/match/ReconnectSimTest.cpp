// Free-for-all games on the virtual network whose network goes out for a while: each one
// gets its connection back, goes back into its room when the room is still there (a new
// ship, the same score), and plays on.
#include <gtest/gtest.h>

#include "sim/match/GameSim.h"

using namespace game;
using namespace game_sim;
using engine::Device;

namespace {

class ReconnectSim : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.runUntil([&] { return playing(alpha); }, 10));
    world.run(1.0f);
    ASSERT_TRUE(world.runUntil([&] { return playing(bravo); }, 10));
    // Some score of each, known to both devices.
    for (Device* d : {&alpha, &bravo})
      on(*d, [&] {
        ShipGameStats* s = myStats(*d);
        s->setKills(d == &alpha ? 3 : 2);
        s->setDeaths(1);
        s->AddPoints(d == &alpha ? 170 : 120);
        for (net::ActorId p : d->local<PhotonNetwork>().playerList())
          if (p != d->local<PhotonNetwork>().localActor()) s->sendMyStats(p);
      });
    world.run(1.0f);
    ASSERT_EQ(scoreboard(alpha)["BRAVO"], (std::array<int, 3>{120, 2, 1}));
    room = alpha.local<PhotonNetwork>().client().roomId();
  }

  salvo::test::SimWorld world{5};
  Device& alpha = world.addDevice("alpha", {.latency = 0.05, .jitter = 0.01}, 0.0, battle("ALPHA"));
  Device& bravo = world.addDevice("bravo", {.latency = 0.09, .jitter = 0.02}, 1.5, battle("BRAVO"));
  net::RoomId room = 0;
};

// The room lives on with the other player in it: the one who was out comes back into it
// as a new player with a new ship and the score it had, and both devices agree on the room.
TEST_F(ReconnectSim, AFourSecondOutageEndsInTheSameRoomWithTheScoreKept) {
  struct Case {
    const char* who;
    std::size_t dark;
  };
  for (Case c : {Case{"the player", 1}, Case{"the master", 0}}) {
    SCOPED_TRACE(c.who);
    Device& out = world.device(c.dark);
    Device& stays = world.device(1 - c.dark);
    const std::string name = c.dark == 0 ? "ALPHA" : "BRAVO";
    std::array<int, 3> score = scoreboard(out)[name];
    const int aiShips = static_cast<int>(scoreboard(stays).size()) - 2;
    const net::ActorId before = out.local<PhotonNetwork>().localActor();

    world.blackout(c.dark, 4.0);
    // The score as the device last knew it in the room (it may still change until the drop
    // is noticed).
    ASSERT_TRUE(world.runUntil(
        [&] {
          if (!out.local<PhotonNetwork>().inRoom()) return true;
          score = scoreboard(out)[name];
          return false;
        },
        5))
        << "the outage ends the session";
    ASSERT_TRUE(world.runUntil([&] { return playing(out); }, 15)) << "back in a battle";
    EXPECT_EQ(scoreboard(out)[name], score) << "its own device kept the score";
    world.run(2.0f);

    EXPECT_EQ(out.local<PhotonNetwork>().client().roomId(), room);
    EXPECT_TRUE(out.local<PhotonNetwork>().rejoinedRoom());
    EXPECT_NE(out.local<PhotonNetwork>().localActor(), before) << "back as a new player";
    EXPECT_EQ(out.local<PhotonNetwork>().playerList(), stays.local<PhotonNetwork>().playerList());
    EXPECT_EQ(scoreboard(stays)[name], scoreboard(out)[name]) << "and the other device got it";
    EXPECT_EQ(scoreboard(out), scoreboard(stays)) << "both devices hold the same scores";
    EXPECT_EQ(scoreboard(out).size(), scoreboard(stays).size()) << "the same ships on both, the old one gone";
    EXPECT_GE(static_cast<int>(scoreboard(out).size()) - 2, aiShips) << "the AI ships are back on the returning device";
    EXPECT_TRUE(on(stays, [] { return PhotonNetwork::ins().isMasterClient(); }) ||
                on(out, [] { return PhotonNetwork::ins().isMasterClient(); }));
  }
}

// Both go out together: the room closes with its last player, and both games come back
// into a battle by themselves.
TEST_F(ReconnectSim, BothDevicesComeBackAfterTheRelayWasOutOfReachForBoth) {
  world.blackout(0, 4.0);
  world.blackout(1, 4.0);
  ASSERT_TRUE(world.runUntil([&] { return !alpha.local<PhotonNetwork>().inRoom(); }, 5));
  ASSERT_TRUE(world.runUntil([&] { return playing(alpha) && playing(bravo); }, 20));
  EXPECT_TRUE(alpha.local<PhotonNetwork>().failure().empty());
  EXPECT_TRUE(bravo.local<PhotonNetwork>().failure().empty());
}

}  // namespace
