// The battle chat between the players of one room on the virtual network.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "game/match/Chat.h"
#include "game/shared/App42Data.h"
#include "game/shared/NetworkEvents.h"
#include "game/shared/PhotonNetwork.h"
#include "sim/battle/BattleWorld.h"
#include "support/SimWorld.h"

using namespace engine;
using namespace game;
using salvo::test::SimWorld;

namespace {

// A battle device with its own ship named `name`, and the chat on its battle screen.
void battle(Device& d, const char* name) {
  battle_sim::setUpBattleDevice(d, [&](battle_sim::SimMatch& m) { m.captain = name; });
  buildChat(*GameObject::Find("Canvas"), GameObject::Find("_Scripts"));
}

Chat& chatOf(Device& d) { return *d.scene().FindObjectOfType<Chat>(true); }
bool joined(Device& d) { return battle_sim::matchOf(d).joined; }

class ChatSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.runUntil([&] { return joined(a); }, 5));
    ASSERT_TRUE(world.runUntil([&] { return joined(b) && joined(c); }, 5));
    world.run(0.5f);  // the ships' names reach everyone
  }
  void say(Device& d, const std::string& msg) {
    Device::Scope scope(d);
    chatOf(d).ClickSendChatMsg(msg);
  }
  // A line sent past the chat's own send, with whatever name and text the sender likes.
  void forge(Device& d, const std::string& name, const std::string& msg) {
    Device::Scope scope(d);
    chatOf(d).GetComponent<PhotonView>()->RPC("sendChatMsg", net::Target::others(), false, name, msg);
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

// A device that sends past the chat's own send still shows no more than the cap, its markup
// stays plain text, and its line carries the name on its ship, whatever name it claims.
TEST_F(ChatSimTest, AForgedLineShowsItsTrueSenderPlainAndShort) {
  struct Case {
    std::string claimed, msg, shown;
  };
  const Case cases[] = {
      {"Anne", "i surrender", "CORA> I SURRENDER"},
      {std::string(943, 'N'), "long name", "CORA> LONG NAME"},
      {"<color=red>Cora", std::string(300, 'q'), "CORA> " + std::string(120, 'Q')},
      {"x", "bell\a\r\nnew line\x1b[2J", "CORA> BELLNEW LINE[2J"},
  };
  for (const Case& k : cases) {
    {
      Device::Scope scope(a);
      chatOf(a).ResetChat();
    }
    forge(c, k.claimed, k.msg);
    world.run(0.5f);
    EXPECT_EQ(chatOf(a).ChatText->shownText(), k.shown + "\n") << k.msg;
    EXPECT_EQ(chatOf(a).ChatText->runs().at(0).color, (Color{0x76 / 255.0f, 0x2A / 255.0f, 0.0f, 1.0f}));
  }
}

// A player without a ship yet has no battle name: its number stands in, never its claim.
TEST_F(ChatSimTest, ASenderWithoutAShipShowsAsItsPlayerNumber) {
  Device& d = world.addDevice("d", {.latency = 0.05}, 0.0, [](Device& dev) {
    battle_sim::setUpBattleDevice(dev, [](battle_sim::SimMatch& m) { m.shipTemplate.clear(); });
    buildChat(*GameObject::Find("Canvas"), GameObject::Find("_Scripts"));
  });
  ASSERT_TRUE(world.runUntil([&] { return joined(d); }, 5));
  const net::ActorId number = d.local<PhotonNetwork>().localActor();
  forge(d, "Anne", "ahoy");
  world.run(0.5f);
  EXPECT_EQ(chatOf(a).ChatText->shownText(), "PLAYER " + std::to_string(number) + "> AHOY\n");
}

// A flood keeps only the newest lines: the conversation stays the same size however many
// lines arrive.
TEST_F(ChatSimTest, AFloodKeepsTheNewestLinesOnly) {
  for (int i = 0; i < 400; ++i) forge(b, "Bram", "line " + std::to_string(i));
  world.run(1.5f);
  const std::string& text = chatOf(a).ChatText->text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(Chat::kMaxLines));
  EXPECT_TRUE(text.ends_with("LINE 399\n"));
  EXPECT_EQ(text.find("LINE 339\n"), std::string::npos);
  EXPECT_NE(text.find("LINE 340\n"), std::string::npos);
}

}  // namespace
