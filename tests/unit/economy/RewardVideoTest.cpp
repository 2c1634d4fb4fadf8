// The hourly video bonus on a menu device with the desktop adverts and a wall clock the
// test moves.
#include <gtest/gtest.h>

#include "unit/economy/MenuDevice.h"

namespace {

using namespace economy_test;
using game::SecurePlayerPrefs;
namespace keys = game::keys;
using std::chrono::seconds;

std::string bonusText(MenuDevice& menu) { return menu.textAt("BonusBtn/Text"); }
bool bonusClickable(MenuDevice& menu) { return menu.at("BonusBtn").GetComponent<engine::Button>()->interactable(); }

TEST(RewardVideo, AWatchedVideoPaysOnceTheCoinLandsThenTheButtonCountsDown) {
  MenuDevice menu;
  menu.setGold(50);
  menu.build();
  EXPECT_TRUE(bonusClickable(menu)) << "nothing stored: free at once";
  menu.on([&] { menu.video().ClickShowRewardedAd(); });
  // Frames drive the advert: after one of its five seconds the countdown reads 4.
  menu.seconds(1.0f);
  EXPECT_TRUE(menu.shown("VideoOverlay"));
  EXPECT_EQ(menu.textAt("VideoOverlay/AdvertCountdown"), "ADVERT 4");
  // 1.0 + 4.1 = 5.1 s carries the advert just past its end.
  menu.seconds(4.1f);  // watched to the end
  EXPECT_FALSE(menu.shown("VideoOverlay"));
  EXPECT_TRUE(menu.shown("GoldAnimated"));
  EXPECT_EQ(menu.gold(), 50) << "paid when the coin lands, two seconds later";
  EXPECT_FALSE(bonusClickable(menu));
  // The hour starts with the end of the video, not with the payment. Frames leave the wall clock
  // alone, so the full 60:00 still shows.
  EXPECT_EQ(bonusText(menu), "60:00");

  menu.seconds(2.1f);
  // The prize varies between runs, so the test measures it, checks its range of 100 to 499 and
  // compares the coin's label with the amount really added.
  const int won = menu.gold() - 50;
  EXPECT_GE(won, 100);
  EXPECT_LE(won, 499);
  EXPECT_EQ(menu.textAt("GoldAnimated/GoldTxt"), std::to_string(won));
  EXPECT_FALSE(menu.shown("GoldAnimated"));
  EXPECT_EQ(menu.calls.buys, 1);
  // The coin ended on the gold counter.
  EXPECT_NEAR(menu.at("GoldAnimated").transform().position().x, 400.0f, 1.0f);

  // The wall clock jumps without frames; the 1.1 s that follow give the button time to refresh.
  // 3600 - 65 = 3535 s, which is 58:55.
  menu.now += seconds(65);
  menu.seconds(1.1f);
  EXPECT_EQ(bonusText(menu), "58:55");
  EXPECT_FALSE(bonusClickable(menu));
  // Stored in the unambiguous form; the hour is over at the time it names.
  EXPECT_EQ(menu.on([] { return SecurePlayerPrefs::Get(keys::LastVideoTime); }), "2026-12-24T13:00:00Z");
  // The clock now reads 13:01:05, past the stored 13:00:00, so the bonus is free again.
  menu.now += seconds(3600);
  menu.seconds(1.1f);
  EXPECT_EQ(bonusText(menu), "BONUS");
  EXPECT_TRUE(bonusClickable(menu));
}

TEST(RewardVideo, AVideoClosedEarlyPaysNothingAndKeepsTheBonusFree) {
  MenuDevice menu;
  menu.setGold(50);
  menu.build();
  menu.on([&] { menu.video().ClickShowRewardedAd(); });
  menu.seconds(2.0f);
  // Closes through the overlay component, so the whole way from the panel to the advert and on to
  // the reward is covered.
  menu.on([&] { menu.root->GetComponent<game::AdvertOverlay>()->ClickCloseAdvert(); });
  // Three more seconds reach the point where the advert would have ended by itself and outlast a
  // coin's two-second flight, so a late payment would be noticed.
  menu.seconds(3.0f);
  EXPECT_EQ(menu.gold(), 50);
  EXPECT_FALSE(menu.shown("VideoOverlay"));
  EXPECT_TRUE(bonusClickable(menu));
  EXPECT_EQ(menu.on([] { return SecurePlayerPrefs::Get(keys::LastVideoTime); }), "");
  EXPECT_TRUE(menu.logged("Closed rewarded from: desktop -> Completed false"));
}

TEST(RewardVideo, TheStoredTimeIsReadInEitherFormAndNeverWaitsMoreThanAnHour) {
  struct Case {
    const char* stored;
    bool waiting;          // the button counts down at the menu's start
    const char* shown;     // its text then
  };
  // The menu's clock reads 2026-12-24 12:00:00 UTC.
  const Case cases[] = {
      {"2026-12-24T12:30:00Z", true, "30:00"},
      {"12/24/2026 12:45:10 PM", true, "45:10"},  // month first, twelve-hour clock
      {"12/24/2026 12:10:00", true, "10:00"},      // month first, 24-hour clock
      {"12/24/2026 11:59:00 AM", false, nullptr},
      {"2027-06-01T00:00:00Z", true, "60:00"},     // a clock set wrong: one hour at most
      {"yesterday", false, nullptr},               // unreadable: the bonus is free
  };
  // A new menu for each case, with the time stored before it is built, since the test is about
  // what the button makes of it at the start. 12:45:10 PM less the clock's 12:00:00 leaves 45:10.
  for (const Case& c : cases) {
    MenuDevice menu;
    menu.on([&] { SecurePlayerPrefs::Set(keys::LastVideoTime, std::string_view(c.stored)); });
    menu.build();
    EXPECT_EQ(bonusClickable(menu), !c.waiting) << c.stored;
    // shown is null in the cases that do not wait, so the text is compared only while the button
    // counts down.
    if (c.waiting) EXPECT_EQ(bonusText(menu), c.shown) << c.stored;
    // Reading must not rewrite the entry, neither into the other form nor cut down to the one-hour
    // limit.
    EXPECT_EQ(menu.on([] { return SecurePlayerPrefs::Get(keys::LastVideoTime); }), c.stored) << "left as it was";
  }
}

TEST(RewardVideo, LeavingTheMenuWhileTheCoinFliesStillPays) {
  MenuDevice menu;
  menu.build();
  // Reports a finished video directly, skipping the advert, so the coin takes off at once.
  menu.on([&] { menu.video().CheckCharacterReward(true, "desktop"); });
  menu.frames(10);
  // Ten frames are a sixth of a second, well inside the two-second flight. Switching the root off
  // must pay straight away, as no later frame would land the coin.
  menu.on([&] { menu.root->SetActive(false); });
  // No gold was set beforehand, so the total is taken as the prize.
  const int won = menu.gold();
  EXPECT_GE(won, 100);
  EXPECT_LE(won, 499);
}

TEST(DateTimeText, BothFormsReadBackAndNonsenseIsRefused) {
  // utc is the expected time in the stored form, or null where the text must be refused. Twelve
  // o'clock is the trap in the twelve-hour form: 12:05 AM is 00:05 and 12:05 PM stays 12:05.
  // February 29 passes in 2028, a leap year, and fails in 2027.
  struct Case { const char* text; const char* utc; };
  const Case cases[] = {
      {"2026-12-24T22:00:48Z", "2026-12-24T22:00:48Z"},
      {"12/24/2026 10:00:48 PM", "2026-12-24T22:00:48Z"},
      {"1/2/2027 12:05:00 AM", "2027-01-02T00:05:00Z"},
      {"1/2/2027 12:05:00 PM", "2027-01-02T12:05:00Z"},
      {"02/29/2028 23:59:59", "2028-02-29T23:59:59Z"},
      {"02/29/2027 10:00:00", nullptr},
      {"13/01/2026 10:00:00", nullptr},
      {"12/24/2026 13:00:00 PM", nullptr},
      {"2026-12-24T22:00:48", nullptr},
      {"2026-12-24T22:00:48Z junk", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto t = platform::parseUtc(c.text);
    if (!c.utc) {
      EXPECT_FALSE(t) << c.text;
      // Leaves before the lines below, which need both a parsed time and an expected text.
      continue;
    }
    ASSERT_TRUE(t) << c.text;
    // Formatting the result shows that both input forms end up as the same single output form.
    EXPECT_EQ(platform::formatUtc(*t), c.utc) << c.text;
  }
}

}  // namespace
