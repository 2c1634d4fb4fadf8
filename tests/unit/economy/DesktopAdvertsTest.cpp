// The desktop adverts: at most five seconds, watched to the end or closed early, one at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/adverts/DesktopAdverts.h"

namespace {

using platform::DesktopAdverts;

TEST(DesktopAdverts, ARewardedVideoCountsOnlyWhenWatchedToTheEnd) {
  // seconds is the length asked for, steps are the advances made, close ends the advert by hand
  // after them, and completed is the answer expected.
  struct Case { float seconds; std::vector<float> steps; bool close; bool completed; };
  const Case cases[] = {
      {5, {2.0f, 2.0f, 1.0f}, false, true},
      {5, {2.0f}, true, false},
      {30, {4.9f}, false, false},  // asked for longer: still five seconds at most
      {30, {4.9f, 0.2f}, false, true},
  };
  for (const Case& c : cases) {
    DesktopAdverts ads(c.seconds);
    // Answers are collected in a list, so a callback that ran twice would show up as a wrong size.
    std::vector<std::pair<bool, std::string>> answers;
    ads.ShowRewardedVideo([&](bool completed, const std::string& who) { answers.emplace_back(completed, who); });
    for (float s : c.steps) ads.Advance(s);
    if (c.close) ads.Close();
    // An advert still running owes no answer: 4.9 s stays under the five-second cap, while 4.9 +
    // 0.2 = 5.1 s passes it.
    const bool ended = c.close || !ads.IsShowing();
    ASSERT_EQ(answers.size(), ended ? 1u : 0u) << c.seconds;
    if (ended) {
      EXPECT_EQ(answers[0].first, c.completed);
      EXPECT_EQ(answers[0].second, "desktop");
    }
  }
}

TEST(DesktopAdverts, OneAdvertAtATimeAndInterstitialsCloseEitherWay) {
  DesktopAdverts ads;
  int closed = 0;
  std::vector<bool> rewarded;
  ads.ShowInterstitial([&] { ++closed; });
  ads.ShowRewardedVideo([&](bool completed, const std::string&) { rewarded.push_back(completed); });
  // The refusal is answered within the call itself, and the interstitial goes on until Close().
  EXPECT_EQ(rewarded, std::vector<bool>{false}) << "refused while the interstitial plays";
  ads.Close();
  EXPECT_EQ(closed, 1);
  ads.ShowInterstitial([&] { ++closed; });
  // Playing out calls the same callback as closing early, so closed goes from 1 to 2.
  ads.Advance(5.0f);
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(ads.IsShowing());
}

}  // namespace
