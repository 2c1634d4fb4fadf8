// The battle chat on one device: how lines look, the banner, and what a player typed
// staying plain text of a bounded length.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RichText.h"
#include "game/match/Chat.h"
#include "game/shared/App42Data.h"

using namespace engine;
using namespace game;

namespace {

// Exercises a chat built on a bare canvas. Own lines come in through ClickSendChatMsg or the input
// field's submission, other players' lines through sendChatMsg, and both end up in one rich text
// log with the name in a colour tag. With the panel closed, another player's line also raises a
// banner that goes away on the device's clock. Colours are checked on the parsed text runs as well
// as in the markup.
const Color kDarkBlue = [] {
  Color c;
  RichText::ParseColor("darkblue", c);
  return c;
}();
// The #762A00FF of the log's tag as floats, each byte divided by 255, so that runs can be compared
// exactly.
const Color kBrown{0x76 / 255.0f, 0x2A / 255.0f, 0.0f, 1.0f};

class ChatTest : public ::testing::Test {
 protected:
  ChatTest() {
    canvas.AddComponent<Canvas>();
    // The members are built before this body runs, so the chat already exists; it reads the name
    // when a line is sent, not when it is built.
    App42Data::of(device).MY_SHIP_NAME = "Kit";
  }

  // The banner is the parent object of the text, and that parent is what gets shown and hidden.
  bool bannerShown() const { return chat.ShortChatText->transform().parent()->gameObject().activeSelf(); }
  const std::string& log() const { return chat.ChatText->text(); }

  void runFor(double seconds) {
    const double until = device.time().time + seconds;
    while (device.time().time < until - 1e-9) device.step();
  }

  Device device{{.name = "chat", .logLevel = "off"}};
  Device::Scope scope{device};
  GameObject& canvas = device.scene().CreateGameObject("Canvas");
  Chat& chat = buildChat(canvas);
};

TEST_F(ChatTest, AnOwnLineIsAppendedInDarkBlueCapitals) {
  // Moved to the top first, so that 0 afterwards can only come from sending the line.
  chat.ChatScroll->setVerticalNormalizedPosition(1.0f);
  chat.ClickSendChatMsg("Ahoy there");
  // The tag is in capitals like the rest of the line, and the runs below show that it still
  // parses.
  EXPECT_EQ(log(), "<COLOR=DARKBLUE>KIT> </COLOR>AHOY THERE\n");
  const auto runs = chat.ChatText->runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (TextRun{"KIT> ", kDarkBlue, false}));
  EXPECT_EQ(runs[1].text, "AHOY THERE\n");
  EXPECT_EQ(chat.ChatInput->text(), "AHOY THERE");
  EXPECT_EQ(chat.ChatScroll->verticalNormalizedPosition(), 0.0f) << "scrolled to the newest line";
  EXPECT_FALSE(bannerShown()) << "an own line needs no banner";

  chat.ClickSendChatMsg("");
  EXPECT_EQ(log(), "<COLOR=DARKBLUE>KIT> </COLOR>AHOY THERE\n<COLOR=DARKBLUE>KIT> </COLOR>\n")
      << "an empty message is a line like any other";
}

TEST_F(ChatTest, TheInputFieldsSubmissionSendsTheLine) {
  chat.ChatInput->setText("fire at will");
  chat.ChatInput->Submit();
  EXPECT_EQ(log(), "<COLOR=DARKBLUE>KIT> </COLOR>FIRE AT WILL\n");
}

TEST_F(ChatTest, AnotherPlayersLineIsDarkBrownAndShowsInTheBanner) {
  chat.sendChatMsg("Bram", "hello");
  EXPECT_EQ(log(), "<COLOR=#762A00FF>BRAM> </COLOR>HELLO\n");
  EXPECT_EQ(chat.ChatText->runs().at(0), (TextRun{"BRAM> ", kBrown, false}));
  EXPECT_TRUE(bannerShown());
  EXPECT_EQ(chat.ShortChatText->shownText(), "BRAM> HELLO");
}

// Markup a player types shows as typed, in capitals, and colours nothing.
TEST_F(ChatTest, TypedMarkupShowsLiterally) {
  App42Data::of(device).MY_SHIP_NAME = "<b>Kit</b>";
  chat.ClickSendChatMsg("<color=red>all</color> hands &lt;");
  chat.sendChatMsg("</color><color=red>Bram", "a < b & c");
  EXPECT_EQ(chat.ChatText->shownText(),
            "<B>KIT</B>> <COLOR=RED>ALL</COLOR> HANDS &LT;\n</COLOR><COLOR=RED>BRAM> A < B & C\n");
  const auto runs = chat.ChatText->runs();
  // Two lines with a name and a message each make four runs; a typed tag taken as markup would
  // change the count or the colours.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].color, kDarkBlue);
  EXPECT_EQ(runs[2].color, kBrown);
  for (const TextRun& r : runs) EXPECT_FALSE(r.bold);
  EXPECT_EQ(chat.ShortChatText->shownText(), "</COLOR><COLOR=RED>BRAM> A < B & C");
}

TEST_F(ChatTest, AMessageIsCutToTheCapBeforeItIsSentAndWhenItArrives) {
  struct Case {
    std::string msg;
    std::string kept;
  };
  const std::string e = "\xC3\xA9";  // é: two bytes, one character
  std::string es120, es130, xs120;
  for (int i = 0; i < 120; ++i) es120 += e, xs120 += 'x';
  es130 = es120;
  for (int i = 0; i < 10; ++i) es130 += e;
  // The cap counts characters, not bytes: 130 é are 260 bytes and keep 120 characters, or 240
  // bytes. Counting bytes would have kept only 60.
  for (Case c : {Case{"", ""}, {xs120, xs120}, {xs120 + "yz", xs120}, {es130, es120}, {"short", "short"}})
    EXPECT_EQ(Chat::Capped(c.msg), c.kept) << c.msg.size();

  chat.ClickSendChatMsg(std::string(200, 'x'));
  EXPECT_EQ(log(), "<COLOR=DARKBLUE>KIT> </COLOR>" + std::string(120, 'X') + "\n");
  EXPECT_EQ(chat.ChatInput->text().size(), 120u);
  chat.ResetChat();
  // An arriving line is cut on this device too, so the bound does not depend on the sender.
  chat.sendChatMsg("Bram", std::string(5000, 'y'));
  EXPECT_EQ(log(), "<COLOR=#762A00FF>BRAM> </COLOR>" + std::string(120, 'Y') + "\n");
  EXPECT_EQ(chat.ShortChatText->text(), "BRAM> " + std::string(120, 'Y'));
  EXPECT_EQ(chat.ChatInput->characterLimit(), Chat::kMaxMessageLength);
}

TEST_F(ChatTest, TheBannerStaysFiveSecondsAfterTheLatestLine) {
  chat.sendChatMsg("Bram", "one");
  // The first line's banner would close at 5 s. The second line, at 3 s, moves that to 8 s, so it
  // still shows at 7.9 s and is gone at 8.1 s.
  runFor(3);
  chat.sendChatMsg("Ivo", "two");
  EXPECT_EQ(chat.ShortChatText->shownText(), "IVO> TWO");
  runFor(4.9);
  EXPECT_TRUE(bannerShown()) << "the second line restarted the five seconds";
  runFor(0.2);
  EXPECT_FALSE(bannerShown());
}

TEST_F(ChatTest, WithThePanelOpenLinesGoOnlyToThePanel) {
  chat.ClickOpenChatPnl();
  EXPECT_TRUE(chat.ChatPnl->activeSelf());
  chat.sendChatMsg("Bram", "hello");
  EXPECT_FALSE(bannerShown());
  EXPECT_EQ(log(), "<COLOR=#762A00FF>BRAM> </COLOR>HELLO\n");
}

TEST_F(ChatTest, ClosingTheBannerAndResettingTheChat) {
  chat.sendChatMsg("Bram", "hello");
  chat.InvokeCloseShortChatText();
  EXPECT_FALSE(bannerShown());
  runFor(6);
  EXPECT_FALSE(bannerShown());
  chat.ResetChat();
  EXPECT_EQ(log(), "");
}

}  // namespace
