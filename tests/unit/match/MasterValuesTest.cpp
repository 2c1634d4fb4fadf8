// Map times and indices a master client sends are held to the rules of the room.
#include <gtest/gtest.h>

#include <climits>

#include "game/match/MasterValues.h"

using game::MapRules;

namespace {

TEST(MasterValuesTest, MapTimesAreHeldToTheLongestMapAndThePause) {
  const MapRules rules{.mapSeconds = 600, .firstMapSeconds = 0, .pauseSeconds = 20, .mapCount = 6};
  struct Case {
    int sent, map, pause;
  };
  const Case cases[] = {
      {INT_MAX, 600, 20}, {INT_MIN, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {19, 19, 19}, {20, 20, 20}, {599, 599, 20}, {601, 600, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules.heldMapSeconds(c.sent), c.map) << c.sent;
    EXPECT_EQ(rules.heldPauseSeconds(c.sent), c.pause) << c.sent;
  }
  // A scene with short maps still takes a room's first map of up to 599 s, and a fixed
  // first map longer than that.
  EXPECT_EQ((MapRules{.mapSeconds = 60}).heldMapSeconds(500), 500);
  EXPECT_EQ((MapRules{.mapSeconds = 60}).heldMapSeconds(700), 599);
  EXPECT_EQ((MapRules{.mapSeconds = 60, .firstMapSeconds = 900}).heldMapSeconds(900), 900);
}

TEST(MasterValuesTest, AMapIndexNamesAMapOfTheRotation) {
  const MapRules rules{.mapCount = 6};
  for (int i : {0, 5}) EXPECT_TRUE(rules.isMapIndex(i)) << i;
  for (int i : {-1, 6, INT_MAX, INT_MIN}) EXPECT_FALSE(rules.isMapIndex(i)) << i;
  EXPECT_FALSE((MapRules{.mapCount = 0}).isMapIndex(0));
}

}  // namespace
