// The battle chat between the players of one room on the virtual network.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "game/match/Chat.h"
#include "game/shared/App42Data.h"
#include "game/shared/NetworkEvents.h"
#include "game/shared/PhotonNetwork.h"
#include "support/SimWorld.h"

using namespace engine;
using namespace game;
using salvo::test::SimWorld;

namespace {

struct Matchmaker : Component, NetworkEvents {
  bool joined = false;
  void Start() override { PhotonNetwork::ins().ConnectUsingSettings("ChatTest"); }
  void OnJoinedLobby() override { PhotonNetwork::ins().JoinRandomRoom(); }
  void OnPhotonRandomJoinFailed() override { PhotonNetwork::ins().CreateRoom({.maxPlayers = 10}); }
  void OnJoinedRoom() override { joined = true; }
};

void battle(Device& d, const char* name) {
  GameObject& scripts = d.scene().CreateGameObject("_Scripts");
  scripts.AddComponent<Matchmaker>();
  GameObject& canvas = d.scene().CreateGameObject("Canvas");
  canvas.AddComponent<Canvas>();
  buildChat(canvas, &scripts);
  App42Data::of(d).MY_SHIP_NAME = name;
}

Chat& chatOf(Device& d) { return *d.scene().FindObjectOfType<Chat>(true); }
bool joined(Device& d) { return d.scene().FindObjectOfType<Matchmaker>()->joined; }

class ChatSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.runUntil([&] { return joined(a); }, 5));
    ASSERT_TRUE(world.runUntil([&] { return joined(b) && joined(c); }, 5));
  }
  void say(Device& d, const std::string& msg) {
    Device::Scope scope(d);
    chatOf(d).ClickSendChatMsg(msg);
  }

  SimWorld world;
  Device& a = world.addDevice("a", {.latency = 0.05}, 0.0, [](Device& d) { battle(d, "Anne"); });
  Device& b = world.addDevice("b", {.latency = 0.08, .jitter = 0.02}, 2.0, [](Device& d) { battle(d, "Bram"); });
  Device& c = world.addDevice("c", {.latency = 0.1}, -1.0, [](Device& d) { battle(d, "Cora"); });
};

TEST_F(ChatSimTest, ALineReachesTheOthersAndIsNotEchoedToItsSender) {
  say(a, "ahoy");
  const std::string own = "<COLOR=DARKBLUE>ANNE> </COLOR>AHOY\n";
  EXPECT_EQ(chatOf(a).ChatText->text(), own) << "appended at once on the sender";
  world.run(1.0f);
  EXPECT_EQ(chatOf(a).ChatText->text(), own) << "the sender does not hear its own line again";
  for (Device* d : {&b, &c}) {
    EXPECT_EQ(chatOf(*d).ChatText->text(), "<COLOR=#762A00FF>ANNE> </COLOR>AHOY\n") << d->name();
    EXPECT_EQ(chatOf(*d).ShortChatText->shownText(), "ANNE> AHOY") << d->name();
  }
}

TEST_F(ChatSimTest, EveryDeviceSeesOneSendersLinesInOrderAndCutToTheCap) {
  say(b, "one");
  say(b, "two");
  say(b, std::string(400, 'z'));
  world.run(1.0f);
  EXPECT_EQ(chatOf(c).ChatText->text(), "<COLOR=#762A00FF>BRAM> </COLOR>ONE\n<COLOR=#762A00FF>BRAM> </COLOR>TWO\n"
                                        "<COLOR=#762A00FF>BRAM> </COLOR>" + std::string(120, 'Z') + "\n");
}

// A device that sends past the cap anyway (not through the chat's own send) still shows no
// more than the cap, and its markup stays plain text.
TEST_F(ChatSimTest, AnOversizedOrMarkedUpLineFromAnotherDeviceStaysPlainAndShort) {
  {
    Device::Scope scope(c);
    c.scene().FindObjectOfType<Chat>(true)->GetComponent<PhotonView>()->RPC(
        "sendChatMsg", net::Target::others(), false, std::string("<color=red>Cora"), std::string(300, 'q'));
  }
  world.run(1.0f);
  EXPECT_EQ(chatOf(a).ChatText->shownText(), "<COLOR=RED>CORA> " + std::string(120, 'Q') + "\n");
  EXPECT_EQ(chatOf(a).ChatText->runs().at(0).color, (Color{0x76 / 255.0f, 0x2A / 255.0f, 0.0f, 1.0f}));
}

}  // namespace
