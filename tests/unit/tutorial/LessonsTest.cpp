// The lessons' rules on their own: what a tap on the water is, the order of the lessons
// after each target, the cycle of the tips.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/tutorial/Lessons.h"
#include "game/tutorial/TapRule.h"
#include "game/tutorial/Tips.h"

using namespace game;

TEST(TapRule, OnlyAQuickPressThatStartsOnTheWaterIsATap) {
  struct Case {
    const char* what;
    bool downOnWater;
    float held;  // seconds between down and up
    bool tap;
  };
  // The limit itself is already too long: 0.149 s is a tap and 0.15 s is not.
  for (Case c : {Case{"tap", true, 0.05f, true}, Case{"tap just in time", true, 0.149f, true},
                 Case{"long press", true, 0.6f, false}, Case{"press of the limit", true, 0.15f, false},
                 Case{"drag over the water", true, 1.2f, false}, Case{"tap on land or sky", false, 0.05f, false}}) {
    TapRule rule;
    // Pressed at time zero, so the time given to up() is also how long the press was held.
    rule.down(0.0f, c.downOnWater);
    EXPECT_EQ(rule.up(c.held), c.tap) << c.what;
  }
}

TEST(TapRule, APressOffTheWaterKeepsTheLastPressOnIt) {
  TapRule rule;
  rule.down(1.0f, true);
  // This press is ignored, so the release is measured from 1.0 and counts as held for 0.1 s.
  rule.down(1.05f, false);
  EXPECT_TRUE(rule.up(1.1f));
  // Zero seconds would be short enough, but without a press there is nothing to release.
  EXPECT_FALSE(TapRule{}.up(0.0f));  // never pressed
}

TEST(Lessons, EitherOrderOfThePairsOpensTheNextLessonAfterTheSecondOfThem) {
  struct Case {
    std::vector<std::string> sunk;
    std::vector<Lesson> then;
  };
  using L = Lesson;
  for (const Case& c : {Case{{"1", "2", "3", "4", "5"}, {L::SideGuns, L::None, L::FreeFight, L::None, L::Done}},
                        Case{{"1", "3", "2", "5", "4"}, {L::SideGuns, L::None, L::FreeFight, L::None, L::Done}},
                        Case{{"1", "2", "3", "5", "4"}, {L::SideGuns, L::None, L::FreeFight, L::None, L::Done}}}) {
    // The second argument is how many targets are down, this one included. In the second row "3"
    // goes down as number 2 and opens nothing, then "2" as number 3 opens the free fight.
    for (std::size_t i = 0; i < c.sunk.size(); ++i)
      EXPECT_EQ(lessonAfter(c.sunk[i], static_cast<int>(i) + 1), c.then[i]) << "target " << c.sunk[i] << " as number " << i + 1;
  }
}

TEST(Tips, EachLoadShowsTheNextTipAndTheSeventhWrapsToTheFirst) {
  struct Case {
    int stored, shown, next;
  };
  // Seven tips have indices 0 to 6. Stored 6 shows the last and leaves 0 for the next load; 7 and
  // -2 both count as 0, so they show the first and leave 1.
  for (Case c : {Case{0, 0, 1}, Case{3, 3, 4}, Case{5, 5, 6}, Case{6, 6, 0},
                 Case{7, 0, 1}, Case{-2, 0, 1}}) {  // a stored index out of range starts again
    EXPECT_EQ(Tips::shownIndex(c.stored), c.shown) << c.stored;
    EXPECT_EQ(Tips::nextIndex(c.stored), c.next) << c.stored;
  }
  EXPECT_EQ(Tips::kTips.front(), "HUNT FOR BIGGER SHIPS TO GET MORE GOLD");
  EXPECT_EQ(Tips::kTips.back(), "GET INTO TOP TEN ON THE LEADERBOARD\n TO GET RANDOM BONUS");
}
