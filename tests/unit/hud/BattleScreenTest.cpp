// The battle screen: the battle buttons' places and size, the leaderboard bonus icons, the
// leave dialog and the info panel.
#include <functional>

#include <gtest/gtest.h>

#include "HudDevice.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/ship/BattleButtons.h"
#include "game/battle/ship/EarnedGold.h"
#include "game/battle/ship/GoldCounter.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/match/Chat.h"
#include "game/menu/Settings.h"
#include "game/scenes/BattleSkeleton.h"
#include "game/scenes/BattleTemplates.h"
#include "game/services/SecurePlayerPrefs.h"

using namespace game;
using engine::Vector2;

namespace {

// A battle screen on a 1920 x 1080 screen, built after `prepare` has set the store and the
// shared state, and its first frame run.
struct BattleScreen {
  // The order matters: the scope makes this device the current one for the static calls, and
  // `prepare` runs after the default resolution is set but before anything is built. A test can
  // therefore store values the buttons read at build time, or pick another resolution. The scope
  // ends with the constructor, so a test that later touches the store opens its own.
  explicit BattleScreen(const std::function<void()>& prepare = [] {}) {
    engine::Device::Scope scope(device);
    engine::Screen::SetResolution(1920, 1080);
    registerBattleTemplates(device);
    prepare();
    skeleton = buildBattleSkeleton(device.scene());
    device.step();
  }
  UI_Battle& ui() { return *skeleton.scripts->GetComponent<UI_Battle>(); }
  engine::RectTransform& rect(const engine::Ref<engine::GameObject>& o) { return engine::RectTransform::Of(*o); }
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) device.step();
  }

  // Declared before the skeleton so that it is destroyed after it: the skeleton refers to objects
  // living in this device's scene.
  engine::Device device{{.name = "screen", .logLevel = "off"}};
  BattleSkeleton skeleton;
};

// Positions are button centres. Half the canvas is 960 x 540 and half a button is 50, so the right
// corner is 960 - 50 = 910 and -540 + 50 = -490. The next two buttons sit one width further in
// each, at 810 and 710, and the shoot button mirrors the first at -910.
TEST(BattleButtonLayout, UnstoredButtonsTakeTheirCornersMeasuredFromTheCanvasCentre) {
  BattleScreen s;
  UI_Battle& ui = s.ui();
  struct Case {
    engine::Ref<engine::GameObject> button;
    float x;
  };
  for (const Case& c : {Case{ui.ShortRangeRightBtn, 910}, Case{ui.LongRangBtn, 810}, Case{ui.ShortRangeLeftBtn, 710},
                        Case{ui.ShootBtn, -910}}) {
    EXPECT_EQ(s.rect(c.button).anchoredPosition(), Vector2(c.x, -490)) << c.button->name();
    EXPECT_EQ(s.rect(c.button).sizeDelta(), Vector2(100, 100)) << c.button->name();
  }
}

// At size 1.5 a button is 150 wide, so a corner centre is 960 - 75 = 885 and -540 + 75 = -465. The
// left broadside button keeps the third slot, 885 - 2 * 150 = 585, although the stored place has
// taken the middle one out of the row. The stored -300, 120 itself is not scaled.
TEST(BattleButtonLayout, AStoredPlaceWinsAndTheStoredSizeScalesEveryButtonAndItsReloadIndicator) {
  BattleScreen s([] {
    keys::ButtonKeys k = keys::buttonKeys("LongRangBtn");
    SecurePlayerPrefs::Set(k.xKey(), -300.0f);
    SecurePlayerPrefs::Set(k.yKey(), 120.0f);
    Settings::setBTN_SIZE(1.5f);
  });
  UI_Battle& ui = s.ui();
  EXPECT_EQ(s.rect(ui.LongRangBtn).anchoredPosition(), Vector2(-300, 120));
  // The others keep their corners, measured with their size as shown: side by side, on the screen.
  EXPECT_EQ(s.rect(ui.ShortRangeRightBtn).anchoredPosition(), Vector2(885, -465));
  EXPECT_EQ(s.rect(ui.ShortRangeLeftBtn).anchoredPosition(), Vector2(585, -465));
  EXPECT_EQ(s.rect(ui.ShootBtn).anchoredPosition(), Vector2(-885, -465));
  for (const auto* b : {&ui.ShootBtn, &ui.LongRangBtn, &ui.ShortRangeLeftBtn, &ui.ShortRangeRightBtn})
    EXPECT_EQ(s.rect(*b).sizeDelta(), Vector2(150, 150)) << (*b)->name();
  // The indicators are measured by their resulting rectangle, not by `sizeDelta`, so the check is
  // on the area really covered.
  for (const auto* i : {&ui.LongRangShootIndicator, &ui.ShortRangeLeftShootIndicator, &ui.ShortRangeRightShootIndicator})
    EXPECT_EQ(engine::RectTransform::Of((*i)->gameObject()).rect().size(), Vector2(150, 150)) << "covers its button";
  // The shoot button's place is stored under this key, which the next test uses to write it.
  EXPECT_EQ(ui.ShootBtn->GetComponent<BattleButtons>()->Key, "ButtonLongRange");
}

// The limit is half the canvas less half the scaled button. At size 1 that is 910 x 490, so -950,
// -530 is pulled in to it; at size 2 the button is 200 wide, the limit is 860 x 440, and 2000, 900
// ends there.
TEST(BattleButtonLayout, APlaceIsHeldOnTheScreenAndTheStoredOneIsLeftAsStored) {
  struct Case {
    Vector2 stored;
    float size;
    Vector2 shown;
  };
  // A 1920 x 1080 canvas; the shoot button is 100 x 100 before scaling.
  for (Case c : {Case{{-300, 120}, 1.0f, {-300, 120}}, Case{{-950, -530}, 1.0f, {-910, -490}},
                 Case{{-910, -490}, 1.5f, {-885, -465}}, Case{{2000, 900}, 2.0f, {860, 440}}}) {
    keys::ButtonKeys k = keys::buttonKeys("ButtonLongRange");
    BattleScreen s([&] {
      SecurePlayerPrefs::Set(k.xKey(), c.stored.x);
      SecurePlayerPrefs::Set(k.yKey(), c.stored.y);
      Settings::setBTN_SIZE(c.size);
    });
    EXPECT_EQ(s.rect(s.ui().ShootBtn).anchoredPosition(), c.shown) << c.stored.x << ", " << c.stored.y << " at " << c.size;
    // The store is read through the current device, and the constructor's scope has already
    // closed.
    engine::Device::Scope scope(s.device);
    EXPECT_EQ(SecurePlayerPrefs::Get(k.xKey()), c.stored.x) << "the stored place stays";
  }
}

TEST(BattleButtonLayout, TheButtonsKeepToTheirCornersWhenTheScreenChangesSize) {
  BattleScreen s;
  engine::Device::Scope scope(s.device);
  engine::Screen::SetResolution(2400, 1080);  // a wider window: the canvas is wider too
  s.device.step();
  s.device.step();
  const Vector2 canvas = engine::RectTransform::Of(*s.ui().ShootBtn).rootCanvas()->size();
  // Guards the checks below: had the canvas kept its old width, buttons that never moved would
  // pass them.
  ASSERT_GT(canvas.x, 1921.0f);
  UI_Battle& ui = s.ui();
  // The same corner rule as at 1920 x 1080, written with the canvas's own size because that need
  // not equal the screen's in pixels.
  EXPECT_EQ(s.rect(ui.ShortRangeRightBtn).anchoredPosition(), Vector2(canvas.x / 2 - 50, 50 - canvas.y / 2));
  EXPECT_EQ(s.rect(ui.ShootBtn).anchoredPosition(), Vector2(50 - canvas.x / 2, 50 - canvas.y / 2));
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: 0..100 and
// 100..200 fail at 100 < 100.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

TEST(BattleScreenLayout, TheChatButtonLeavesTheHealthBarAndTheBonusIconsClear) {
  for (Vector2 screen : {Vector2(1920, 1080), Vector2(1280, 720), Vector2(1024, 768), Vector2(2400, 1080)}) {
    // This replaces the constructor's 1920 x 1080 before the screen is built, so the layout starts
    // at the tested size.
    BattleScreen s([&] { engine::Screen::SetResolution(static_cast<int>(screen.x), static_cast<int>(screen.y)); });
    engine::Device::Scope scope(s.device);
    // The chat is added after the screen's first frame, so it gets a frame of its own before its
    // rectangle is read.
    buildChat(*s.skeleton.canvas, s.skeleton.scripts);
    s.device.step();
    engine::Scene& scene = s.device.scene();
    const engine::Rect chat = engine::RectTransform::Of(*scene.Find("Canvas/ChatButton")).screenRect();
    engine::GameObject& bonuses = s.ui().Bonuses[0]->transform().parent()->gameObject();  // shown when won
    for (engine::GameObject* other : {scene.Find("Canvas/HealthBack"), scene.Find("Canvas/Health"), &bonuses})
      EXPECT_FALSE(overlap(chat, engine::RectTransform::Of(*other).screenRect()))
          << other->name() << " on " << screen.x << " x " << screen.y;
    EXPECT_GE(chat.xMin(), 0.0f);
    EXPECT_LE(chat.yMax(), screen.y);
  }
}

TEST(BonusIcons, OnlyTheBonusesWonShowWithTheirKind) {
  BattleScreen s([] { App42Data::BONUS_YEARLY() = BonusKind::ShipSpeed; });
  UI_Battle& ui = s.ui();
  EXPECT_TRUE(ui.Bonuses[0]->transform().parent()->gameObject().activeSelf()) << "the group";
  EXPECT_TRUE(ui.Bonuses[0]->activeSelf());
  // Each icon holds one child per kind, named by number; the ship speed bonus must light child 0
  // and leave 1 to 8 dark.
  for (int kind = 0; kind <= 8; ++kind)
    EXPECT_EQ(ui.Bonuses[0]->transform().Find(std::to_string(kind))->gameObject().activeSelf(), kind == 0) << kind;
  EXPECT_FALSE(ui.Bonuses[1]->activeSelf());
  EXPECT_FALSE(ui.Bonuses[2]->activeSelf());

  // A second device with no bonus set: the first one's bonus must not show here, and with none won
  // the whole group stays hidden.
  BattleScreen none;
  EXPECT_FALSE(none.ui().Bonuses[0]->transform().parent()->gameObject().activeSelf());
}

TEST(LeaveDialog, ConfirmingASkipMarksTheTutorialDoneAndConfirmingALeaveDoesNot) {
  struct Case {
    bool skip;
    int tutorial;
  };
  // A new screen for each case, so the tutorial mark stored by the skip cannot carry over into the
  // leave.
  for (Case c : {Case{true, 1}, Case{false, 0}}) {
    BattleScreen s;
    UI_Battle& ui = s.ui();
    engine::Device::Scope scope(s.device);
    if (c.skip) ui.Skip();
    else ui.ClickLeaveTheGame();
    EXPECT_TRUE(ui.LeaveTheGame->activeSelf());
    EXPECT_EQ(ui.ClickButtonSound->isPlaying(), true);
    ui.ClickLeaveTheGameYes();
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::Tutorial), c.tutorial) << (c.skip ? "skip" : "leave");
  }
}

TEST(LeaveDialog, NoClosesItAndForgetsTheSkipAndTheBackKeyOpensIt) {
  BattleScreen s;
  UI_Battle& ui = s.ui();
  {
    engine::Device::Scope scope(s.device);
    ui.Skip();
    ui.ClickLeaveTheGameNo();
  }
  EXPECT_FALSE(ui.LeaveTheGame->activeSelf());
  // Both ways of opening the dialog share its Yes button, so a flag left set could turn a later
  // leave into a skip.
  EXPECT_FALSE(ui.skipClicked);
  engine::Input::of(s.device).KeyPress(engine::KeyCode::Escape);
  s.device.step();
  EXPECT_TRUE(ui.LeaveTheGame->activeSelf());
  s.device.step();
  EXPECT_TRUE(ui.LeaveTheGame->activeSelf()) << "one press, one toggle";
}

TEST(InfoPanel, OpeningClosesTheChatAndHidesTheButtonsAndClosingBringsThemBackWhileAMapRuns) {
  hud_test::HudDevice d;
  Chat& chat = *d.on([&] { return &buildChat(*d.skeleton.canvas, d.skeleton.scripts); });
  ShipController& ship = d.playerShip();
  d.state().MY_SHIP = ship.gameObject();
  UI_Battle& ui = d.ui();
  // Gives the panel something to close: the message brings up the short chat line, and the chat
  // panel is opened by hand.
  d.on([&] {
    chat.sendChatMsg("BRAVO", "hello");
    chat.ChatPnl->SetActive(true);
  });
  ASSERT_TRUE(chat.ShortChatText->transform().parent()->gameObject().activeSelf());

  d.on([&] { ui.ClickCallGameInfo(); });
  EXPECT_TRUE(ui.GameInfo->activeSelf());
  EXPECT_FALSE(ui.BattleButtons->activeSelf());
  EXPECT_FALSE(chat.ChatPnl->activeSelf());
  EXPECT_FALSE(chat.ShortChatText->transform().parent()->gameObject().activeSelf());
  // The same call toggles the panel, so this second one closes it.
  d.on([&] { ui.ClickCallGameInfo(); });
  EXPECT_FALSE(ui.GameInfo->activeSelf());
  EXPECT_TRUE(ui.BattleButtons->activeSelf());

  // Between maps closing the panel leaves the buttons to the match controller.
  d.on([&] {
    // The countdown to the next map opens the panel itself, so the single click after it closes
    // it.
    ui.ShowNextMapTime();
    ui.ClickCallGameInfo();
  });
  EXPECT_FALSE(ui.GameInfo->activeSelf());
  EXPECT_FALSE(ui.BattleButtons->activeSelf());
  d.on([&] {
    // Back in a running map, the first click opens the panel and the second closes it, which must
    // bring the buttons back.
    ui.ShowMapTime();
    ui.ClickCallGameInfo();
    ui.ClickCallGameInfo();
  });
  EXPECT_TRUE(ui.BattleButtons->activeSelf());
}

}  // namespace
