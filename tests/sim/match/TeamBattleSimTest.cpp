// Team battles of whole game devices (the real "TeamBattle" scene) on the virtual network:
// the waiting list fills, the teams form the same everywhere, ships go to their team's
// places, one life each, and the battle ends the same way on every device.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/battle/ship/GuiFollow.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/match/BattleMap.h"
#include "game/match/PhotonTeam.h"
#include "game/match/TeamSpectator.h"
#include "game/match/TeamUiBattle.h"
#include "game/menu/PlayerStats.h"
#include "game/scenes/GameContent.h"
#include "game/scenes/TeamBattleScene.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonNetwork.h"
#include "game/shared/PhotonView.h"
#include "game/shared/SceneInstance.h"
#include "game/tutorial/Tips.h"
#include "platform/Paths.h"
#include "support/SimWorld.h"

using namespace engine;
using namespace game;
using salvo::test::SimWorld;

namespace {

// A player's device in a team room of `players` ships whose list grows by one every
// `fillStep` seconds.
std::function<void(Device&)> player(const char* name, std::string_view ship, int players, float fillStep = 1.0f) {
  return [name, ship, players, fillStep](Device& d) {
    registerGameContent(d, platform::contentDirectory(platform::processEnvironment()));
    PlayerStats::setIME(name);
    SecurePlayerPrefs::Set(keys::TrenutniBrod, std::string(ship));
    startTeamBattle(d, {}, {.players = players, .fillStepSeconds = fillStep});
  };
}

PhotonTeam& teamOf(Device& d) { return *SceneInstance<PhotonTeam>::get(d); }

std::vector<int> ids(const std::vector<TeamEntry>& list) {
  std::vector<int> out;
  for (const TeamEntry& e : list) out.push_back(e->PhotonID);
  return out;
}

// The ship of a member, on this device.
ShipController* shipOf(Device& d, int photonId) {
  for (const auto& ref : App42Data::of(d).ALL_SHIPS)
    if (auto* c = ref ? ref->GetComponent<ShipController>() : nullptr; c && c->PhotonID == photonId) return c;
  return nullptr;
}

// The camera follows a live ship.
bool watching(Device& d) {
  auto* spectator = d.scene().FindObjectOfType<TeamSpectator>();
  return spectator && spectator->watching() && spectator->Watched;
}

// The device that owns a member's ship (the player's, or the master's for AI) sinks it.
void sink(Device& owner, int photonId) {
  Device::Scope scope(owner);
  ShipController* ship = shipOf(owner, photonId);
  ASSERT_TRUE(ship && ship->view()) << photonId;
  ship->view()->RPC("DestroyShip", net::Target::all(), true);
}

class TeamBattleSimTest : public ::testing::Test {
 protected:
  bool formedOn(std::initializer_list<Device*> devices) {
    return std::all_of(devices.begin(), devices.end(), [](Device* d) { return teamOf(*d).teamsFormed(); });
  }
  bool startedOn(std::initializer_list<Device*> devices) {
    return std::all_of(devices.begin(), devices.end(), [](Device* d) { return teamOf(*d).battleStarted(); });
  }

  SimWorld world{7};
};

TEST_F(TeamBattleSimTest, TwoPlayersAndAiFillTheListAndEveryDeviceHoldsTheSameTeams) {
  Device& a = world.addDevice("a", {.latency = 0.04}, 0.0, player("ANNE", "black_pearl", 4));
  ASSERT_TRUE(world.runUntil([&] { return a.local<PhotonNetwork>().inRoom(); }, 5));
  Device& b = world.addDevice("b", {.latency = 0.07, .jitter = 0.01}, 1.5, player("BRAM", "black_pearl", 4));
  ASSERT_TRUE(world.runUntil([&] { return formedOn({&a, &b}); }, 30));

  // Two players and two AI entries, -1 and -2, made by the master.
  for (Device* d : {&a, &b}) {
    std::vector<int> list = ids(teamOf(*d).allPlayers);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<int>{-2, -1, 1, 2})) << d->name();
    EXPECT_EQ(teamOf(*d).startCounters(), 1) << d->name() << ": the list became full once";
  }
  // The same members on each side everywhere; the two strongest ships are split.
  EXPECT_EQ(ids(teamOf(a).TeamRed), ids(teamOf(b).TeamRed));
  EXPECT_EQ(ids(teamOf(a).TeamBlue), ids(teamOf(b).TeamBlue));
  EXPECT_EQ(teamOf(a).TeamRed.size(), 2u);
  EXPECT_EQ(teamOf(a).TeamRed.front()->PhotonID, 1);
  EXPECT_EQ(teamOf(a).TeamBlue.front()->PhotonID, 2);

  // About three seconds after the teams were sent every ship is put into play: a player waits
  // three seconds plus the travel time of his "startGame" after it arrives.
  const double formedAt = world.relayTime();
  ASSERT_TRUE(world.runUntil([&] { return teamOf(a).battleStarted(); }, 6));
  const double startedOnMaster = world.relayTime();
  ASSERT_TRUE(world.runUntil([&] { return teamOf(b).battleStarted(); }, 6));
  EXPECT_NEAR(startedOnMaster - formedAt, 3.0, 0.2);
  EXPECT_NEAR(world.relayTime() - startedOnMaster, 0.0, 0.3);
  world.run(0.5f);
  for (Device* d : {&a, &b}) {
    Device::Scope scope(*d);
    BattleMap& map = *d->scene().FindObjectOfType<BattleMap>();
    for (int side = 0; side < 2; ++side) {
      const auto& team = side == 0 ? teamOf(*d).TeamRed : teamOf(*d).TeamBlue;
      Transform& places = side == 0 ? *map.SpawnPlacesRedTeam : *map.SpawnPlacesBlueTeam;
      for (std::size_t i = 0; i < team.size(); ++i) {
        ShipController* ship = shipOf(*d, team[i]->PhotonID);
        ASSERT_NE(ship, nullptr) << d->name() << " member " << team[i]->PhotonID;
        EXPECT_EQ(ship->Team, side);
        EXPECT_TRUE(ship->gameObject().activeInHierarchy());
        EXPECT_LT(Vector3::Distance(ship->transform().position(), places.GetChild(static_cast<int>(i))->position()), 30.0f)
            << d->name() << " member " << team[i]->PhotonID << " sails from its place";
      }
    }
  }

  // Points before the end: the winners are paid twice theirs, the losers nothing.
  const int redAi = teamOf(a).TeamRed.back()->PhotonID;
  for (auto [d, id, points] : {std::tuple{&a, 1, 10}, std::tuple{&b, 2, 7}, std::tuple{&a, redAi, 15}}) {
    Device::Scope scope(*d);
    shipOf(*d, id)->GetComponent<ShipGameStats>()->AddPoints(points);
  }

  // Blue is sunk one by one (one life each): nothing ends until the last of them.
  const int blueAi = teamOf(a).TeamBlue.back()->PhotonID;
  sink(b, 2);
  world.run(1.0f);
  EXPECT_FALSE(teamOf(a).winner());
  EXPECT_FALSE(teamOf(b).winner());
  world.run(5.0f);
  {
    Device::Scope scope(b);
    ShipController* bram = shipOf(b, 2);
    ASSERT_NE(bram, nullptr);
    EXPECT_LT(bram->transform().position().y, -1.0f) << "no respawn in a team battle";
  }
  sink(a, blueAi);
  world.run(1.0f);
  for (Device* d : {&a, &b}) {
    EXPECT_EQ(teamOf(*d).winner(), TeamSide::Red) << d->name();
    EXPECT_TRUE(teamOf(*d).IsRedWin);
    EXPECT_FALSE(App42Data::of(*d).IS_CONNECTION_OK) << "steering and guns stop at the end";
  }
  EXPECT_TRUE(watching(b)) << "Bram sank and watches a live ship";

  // The score board: red by score, then blue; the local player's row stands out.
  {
    Device::Scope scope(a);
    TeamUiBattle& board = *TeamUiBattle::Instance();
    auto row = [&](std::size_t i) {
      std::vector<std::string> texts;
      for (const char* column : {"Name", "Score", "Kills", "Deaths"}) texts.push_back(board.rowText(i, column)->text());
      return texts;
    };
    const std::string mine = "<color=darkblue>", end = "</color>";
    EXPECT_EQ(row(0), (std::vector<std::string>{"Ai", "15", "0", "0"}));
    EXPECT_EQ(row(1), (std::vector<std::string>{mine + "ANNE" + end, mine + "10" + end, mine + "0" + end, mine + "0" + end}));
    EXPECT_EQ(row(2), (std::vector<std::string>{"BRAM", "7", "0", "1"}));
    EXPECT_EQ(row(3), (std::vector<std::string>{"Ai", "0", "0", "1"}));
  }

  world.run(6.0f);  // the bonus comes 3 s after the end and flies for 2
  for (auto [d, gold] : {std::pair{&a, 20}, std::pair{&b, 0}}) {
    Device::Scope scope(*d);
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::ZLATO), gold) << d->name();
  }

  // A player leaving after the end leaves the score board as it was.
  {
    Device::Scope scope(b);
    b.local<PhotonNetwork>().Disconnect();
  }
  world.run(1.0f);
  {
    Device::Scope scope(a);
    TeamUiBattle& board = *TeamUiBattle::Instance();
    EXPECT_EQ(board.rowText(0, "Name")->text(), "Ai");
    EXPECT_EQ(board.rowText(0, "Score")->text(), "15");
    EXPECT_EQ(board.rowText(2, "Name")->text(), "BRAM");
  }
}

// The start counter runs each time an addition brings the list to exactly its size: not for
// an addition past it, again after the list shrank and filled up once more.
TEST_F(TeamBattleSimTest, TheTipLineShowsTheNextTipWhileConnectingAndGoesWhenTheRoomIsJoined) {
  Device& a = world.addDevice("a", {.latency = 0.2}, 0.0, [join = player("ANNE", "Etruscan", 4)](Device& d) {
    SecurePlayerPrefs::Set(keys::tipIndex, 6);
    join(d);
  });
  auto tipLine = [&]() -> GameObject* {
    Device::Scope scope(a);
    return GameObject::Find("TipsTxt");
  };
  world.run(0.2f);
  ASSERT_FALSE(a.local<PhotonNetwork>().inRoom()) << "still connecting";
  GameObject* line = tipLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetComponent<Text>()->text(), Tips::kTips[6]);
  const int next = [&] {
    Device::Scope scope(a);
    return SecurePlayerPrefs::Get(keys::tipIndex);
  }();
  EXPECT_EQ(next, 0) << "after the last tip the next load shows the first again";
  ASSERT_TRUE(world.runUntil([&] { return a.local<PhotonNetwork>().inRoom(); }, 10));
  world.run(0.1f);
  EXPECT_FALSE(line->activeSelf()) << "hidden once the room is joined";
}

TEST_F(TeamBattleSimTest, EveryAdditionThatFillsTheListExactlyStartsACounter) {
  Device& a = world.addDevice("a", {.latency = 0.04}, 0.0, [](Device& d) {
    registerGameContent(d, platform::contentDirectory(platform::processEnvironment()));
    startTeamBattle(d, {}, {.players = 3, .fillStepSeconds = 600.0f});  // no AI entries of its own
  });
  ASSERT_TRUE(world.runUntil([&] { return a.local<PhotonNetwork>().inRoom() && teamOf(a).allPlayers.size() == 1; }, 5));
  Device::Scope scope(a);
  PhotonTeam& team = teamOf(a);
  const PhotonMessageInfo fromMaster{.sender = a.local<PhotonNetwork>().localActor()};
  struct Step {
    int add;  // an AI entry with this id, or 0: remove the last one added
    std::size_t listSize;
    int counters;
  } steps[] = {{-1, 2, 0}, {-2, 3, 1}, {-3, 4, 1}, {0, 3, 1}, {0, 2, 1}, {-4, 3, 2}, {-5, 4, 2}};
  std::vector<int> added;
  for (const Step& s : steps) {
    if (s.add) {
      team.updateMyData(s.add, "Ai", "nina", true, fromMaster);
      added.push_back(s.add);
    } else {
      team.removeAi(added.back());
      added.pop_back();
    }
    EXPECT_EQ(team.allPlayers.size(), s.listSize) << "after " << s.add;
    EXPECT_EQ(team.startCounters(), s.counters) << "after " << s.add;
  }
}

// A player may announce only his own entry, and only the master adds AI entries.
TEST_F(TeamBattleSimTest, AnEntryFromTheWrongSenderIsDropped) {
  Device& a = world.addDevice("a", {.latency = 0.04}, 0.0, player("ANNE", "nina", 6, 600.0f));
  ASSERT_TRUE(world.runUntil([&] { return a.local<PhotonNetwork>().inRoom(); }, 5));
  Device& b = world.addDevice("b", {.latency = 0.05}, 0.0, player("BRAM", "nina", 6, 600.0f));
  ASSERT_TRUE(world.runUntil([&] { return teamOf(a).allPlayers.size() == 2 && teamOf(b).allPlayers.size() == 2; }, 5));
  struct Case {
    int photonId;
    bool isAi;
  } forged[] = {{1, false}, {7, false}, {-9, true}, {2, true}};
  for (const Case& c : forged) {
    Device::Scope scope(b);
    teamOf(b).GetComponent<PhotonView>()->RPC("updateMyData", net::Target::others(), true, c.photonId, std::string("X"),
                                              std::string("black_pearl"), c.isAi);
  }
  world.run(0.5f);
  std::vector<int> list = ids(teamOf(a).allPlayers);
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<int>{1, 2})) << "Bram's forged entries change nothing on Anne's device";
}

TEST_F(TeamBattleSimTest, AMemberWhoLeavesBeforeSinkingNoLongerBlocksTheEnd) {
  Device& a = world.addDevice("a", {.latency = 0.04}, 0.0, player("ANNE", "black_pearl", 3));
  ASSERT_TRUE(world.runUntil([&] { return a.local<PhotonNetwork>().inRoom(); }, 5));
  Device& b = world.addDevice("b", {.latency = 0.05}, 0.0, player("BRAM", "black_pearl", 3));
  ASSERT_TRUE(world.runUntil([&] { return startedOn({&a, &b}); }, 30));
  ASSERT_EQ(ids(teamOf(a).TeamBlue), std::vector<int>{2}) << "Bram alone against Anne and an AI mate";

  {
    Device::Scope scope(b);
    b.local<PhotonNetwork>().Disconnect();
  }
  ASSERT_TRUE(world.runUntil([&] { return teamOf(a).winner().has_value(); }, 5)) << "the leaver's side is out";
  EXPECT_EQ(teamOf(a).winner(), TeamSide::Red);
  ASSERT_EQ(teamOf(a).TeamBlue.size(), 1u) << "the team keeps the leaver's entry";
}

TEST_F(TeamBattleSimTest, APlayerWhoEntersAfterTheTeamsFormedGetsNoShipAndWatches) {
  Device& a = world.addDevice("a", {.latency = 0.04}, 0.0, player("ANNE", "black_pearl", 3));
  ASSERT_TRUE(world.runUntil([&] { return a.local<PhotonNetwork>().inRoom(); }, 5));
  Device& b = world.addDevice("b", {.latency = 0.05}, 0.0, player("BRAM", "black_pearl", 3));
  ASSERT_TRUE(world.runUntil([&] { return startedOn({&a, &b}); }, 30));
  world.run(2.0f);
  Device& c = world.addDevice("c", {.latency = 0.06}, -1.0, player("CORA", "Etruscan", 3));
  ASSERT_TRUE(world.runUntil(
      [&] {
        PhotonTeam* late = SceneInstance<PhotonTeam>::get(c);
        return late && late->teamsFormed() && late->TeamRed.size() == 2;
      },
      5));
  world.run(1.5f);

  EXPECT_EQ(App42Data::of(c).MY_SHIP.get(), nullptr) << "no ship for a late player";
  EXPECT_FALSE(teamOf(c).isMember());
  EXPECT_EQ(ids(teamOf(c).TeamRed), ids(teamOf(a).TeamRed));
  EXPECT_EQ(ids(teamOf(c).TeamBlue), ids(teamOf(a).TeamBlue));
  EXPECT_EQ(teamOf(a).startCounters(), 1) << "a list past its size starts no second counter";
  EXPECT_EQ(App42Data::of(c).ALL_SHIPS.size(), 3u);
  {
    Device::Scope scope(c);
    ShipController* bram = shipOf(c, 2);
    ASSERT_NE(bram, nullptr);
    EXPECT_EQ(bram->Team, 1) << "the late device knows each ship's side";
    EXPECT_EQ(bram->GetComponent<ShipGameStats>()->Name, "BRAM");
    EXPECT_TRUE(bram->isSailing()) << "ships sail on the late device, not frozen where they were made";
    for (int id : {1, 2}) {
      auto* plate = shipOf(c, id)->GetComponent<GuiFollow>();
      ASSERT_TRUE(plate && plate->PlayerNameTxt);
      engine::Color name = plate->PlayerNameTxt->color();
      EXPECT_GT(id == 1 ? name.r : name.b, 0.8f) << "the plate shows the side's colour, member " << id;
    }
  }
  EXPECT_TRUE(watching(c));

  // A tap on the water moves the camera on to another ship.
  auto* spectator = c.scene().FindObjectOfType<TeamSpectator>();
  GameObject* first = spectator->Watched.get();
  Input::of(c).TouchDown(0, {20, 20});
  world.frame();
  Input::of(c).TouchUp(0, {20, 20});
  world.run(0.2f);
  EXPECT_NE(spectator->Watched.get(), first);
  EXPECT_TRUE(watching(c));

  // Blue's only member sinks: the late device ends the battle with the others.
  sink(b, 2);
  world.run(1.0f);
  for (Device* d : {&a, &b, &c}) EXPECT_EQ(teamOf(*d).winner(), TeamSide::Red) << d->name();
}

}  // namespace
