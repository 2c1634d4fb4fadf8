// The team battle's rules as plain functions: the strength split, the AI entries' ids and
// the wiped-out test.
#include <gtest/gtest.h>

#include <set>

#include "game/match/TeamAiShipTable.h"
#include "game/match/TeamSplit.h"
#include "game/match/TeamWaitingList.h"
#include "game/match/TeamWinCheck.h"

using namespace game;

namespace {

// An entry whose ship has the given strength (1 "Etruscan" ... 6 "black_pearl", 0 any other).
TeamEntry entry(int id, int strength, bool ai = false) {
  // The index is the strength, so the order of the names matters. The lookup is unchecked:
  // strength must stay within 0 to 6.
  static constexpr std::string_view kByStrength[] = {"rotterdam", "Etruscan", "greek_scout", "chinese_junk",
                                                     "nina",      "hms_surprise", "black_pearl"};
  return std::make_shared<TeamPlayerData>(id, ai ? std::string("Ai") : std::to_string(id),
                                          std::string(kByStrength[strength]), ai);
}

std::vector<TeamEntry> listOf(const std::vector<int>& strengths) {
  std::vector<TeamEntry> list;
  // Ids are the list position plus one, which lets the expected ids below be read as places in the
  // strengths list.
  for (std::size_t i = 0; i < strengths.size(); ++i) list.push_back(entry(static_cast<int>(i) + 1, strengths[i]));
  return list;
}

TEST(TeamRules, ShipStrengthsAreTheSixClassesAiEntriesTake) {
  // Ties the two tables together: a ship added to kTeamAiShips without a strength would count as 0
  // in the split.
  for (std::string_view ship : kTeamAiShips) EXPECT_GT(shipsStrength(ship), 0) << ship;
  EXPECT_EQ(shipsStrength("Etruscan"), 1);
  EXPECT_EQ(shipsStrength("black_pearl"), 6);
  EXPECT_EQ(shipsStrength("flying_dutchman"), 0) << "a class AI entries never take";
  EXPECT_EQ(TeamPlayerData(3, "X", "nina", false).ShipsStrength, 4) << "set on construction";
}

// The strongest entry left goes to blue only while blue's sum is below red's, otherwise to red.
// With four ships of strength 1: red (0 against 0), blue (0 < 1), red (1 against 1), blue (1 < 2),
// hence ids 1 and 3 against 2 and 4.
TEST(TeamRules, SplitBalancesByStrengthStrongestFirst) {
  struct Case {
    std::vector<int> strengths;  // of entries 1, 2, ... in list order
    std::vector<int> red, blue;  // ids
  } cases[] = {
      // 6 red; 5 blue (0 < 6); 4 blue (5 < 6); 3 red (9 not below 6); 2 red (9 not below 9); 1 blue (9 < 11).
      {{6, 5, 4, 3, 2, 1}, {1, 4, 5}, {2, 3, 6}},
      {{1, 2, 3, 4, 5, 6}, {6, 3, 2}, {5, 4, 1}},  // the list order does not matter, the strength does
      {{1, 1, 1, 1}, {1, 3}, {2, 4}},              // equal strengths keep their list order
      {{6, 6, 1}, {1, 3}, {2}},                    // blue 6 is not below red 6: the third goes red
      {{0, 0}, {1, 2}, {}},                        // blue 0 is never below red 0
      {{4}, {1}, {}},
      {{}, {}, {}},
  };
  for (const Case& c : cases) {
    TeamIds teams = splitTeams(listOf(c.strengths));
    // Vectors compare element by element, so the order in which a side received its entries is
    // checked along with who is in it.
    EXPECT_EQ(teams.red, c.red) << ::testing::PrintToString(c.strengths);
    EXPECT_EQ(teams.blue, c.blue) << ::testing::PrintToString(c.strengths);
  }
}

TEST(TeamRules, AiEntriesCountDownFromMinusOneAndNeverRepeatAnId) {
  std::vector<TeamEntry> list = {entry(1, 6)};
  std::vector<int> ids;
  for (int i = 0; i < 4; ++i) {
    int id = nextAiEntryId(list);
    ids.push_back(id);
    // The new entry has to join the list before the next call, because the id is worked out from
    // the list alone; an unchanged list would give the same id again.
    list.push_back(entry(id, 1, true));
  }
  EXPECT_EQ(ids, (std::vector<int>{-1, -2, -3, -4}));

  // -1 was dropped while -2 stayed: counting AI entries alone would make a second -2.
  std::vector<TeamEntry> gap = {entry(-2, 1, true), entry(1, 6)};
  EXPECT_EQ(nextAiEntryId(gap), -3);
}

// The surplus is the list size minus the limit, and only that many entries from the front are
// looked at. With five entries and a limit of 3 these are -1 and 1, so just -1 is returned: a
// player in that stretch is passed over and no later AI entry is taken instead.
TEST(TeamRules, AnOverfilledListDropsOnlyAiEntriesNearItsFront) {
  std::vector<TeamEntry> list = {entry(-1, 1, true), entry(1, 6), entry(-2, 1, true), entry(2, 6), entry(-3, 1, true)};
  EXPECT_EQ(surplusAiEntries(list, 5), std::vector<int>{});
  EXPECT_EQ(surplusAiEntries(list, 3), (std::vector<int>{-1})) << "the first two entries: an AI and a player";
  EXPECT_EQ(surplusAiEntries(list, 2), (std::vector<int>{-1, -2}));
}

// A member is out with at least one death, or, for a player, when his id is not in the room. AI
// entries can only go out by sinking. No winner means that both sides still have someone afloat.
TEST(TeamRules, ASideIsOutWhenEveryMemberSankOrLeft) {
  // Members as (deaths, in the room); a negative id is an AI entry.
  struct Member {
    int id;
    int deaths;
    bool inRoom = true;
  };
  struct Case {
    const char* what;
    std::vector<Member> red, blue;
    std::optional<TeamSide> winner;
  } cases[] = {
      {"all afloat", {{1, 0}, {-1, 0}}, {{2, 0}, {-2, 0}}, std::nullopt},
      {"one of two red sank", {{1, 1}, {-1, 0}}, {{2, 0}}, std::nullopt},
      {"every red sank", {{1, 1}, {-1, 2}}, {{2, 0}}, TeamSide::Blue},
      {"every blue sank", {{1, 0}}, {{2, 1}, {-2, 1}}, TeamSide::Red},
      {"both out: red is tested first", {{1, 1}}, {{2, 1}}, TeamSide::Blue},
      {"an empty side is out at once", {}, {{2, 0}}, TeamSide::Blue},
      {"an empty blue side", {{1, 0}}, {}, TeamSide::Red},
      {"a red player left afloat, the other red sank", {{1, 0, false}, {-1, 1}}, {{2, 0}}, TeamSide::Blue},
      {"a player who left is out, his AI mate is not", {{1, 0, false}, {-1, 0}}, {{2, 0}}, std::nullopt},
      {"AI entries are never in the player list", {{-1, 0, false}}, {{2, 0}}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so that ids from one case do not count as present in the next. Both
    // sides add to the same set.
    std::set<int> present;
    auto build = [&](const std::vector<Member>& side) {
      std::vector<TeamEntry> team;
      for (const Member& m : side) {
        TeamEntry e = entry(m.id, 1, m.id < 0);
        e->Deaths = m.deaths;
        // AI ids are left out of the set even when inRoom keeps its default of true, so each case
        // with an AI entry also checks that its absence does not count against it.
        if (m.inRoom && m.id > 0) present.insert(m.id);
        team.push_back(e);
      }
      return team;
    };
    // Both sides must be built before the winner is asked for, since the presence test reads the
    // set that build fills.
    std::vector<TeamEntry> red = build(c.red), blue = build(c.blue);
    EXPECT_EQ(teamBattleWinner(red, blue, [&](int id) { return present.count(id) > 0; }), c.winner) << c.what;
  }
}

// The row can carry another ship's name than the one asked for: rotterdam gets the Etruscan row,
// with the same levels 0 and 3.
TEST(TeamRules, AiShipsOfTheTeamTableByClass) {
  struct Case {
    std::string_view ship;
    std::string_view templateShip;
    int from, below;
  } cases[] = {
      {"black_pearl", "black_pearl", 6, 11}, {"hms_surprise", "hms_surprise", 5, 11}, {"nina", "nina", 4, 7},
      {"chinese_junk", "chinese_junk", 3, 7}, {"greek_scout", "greek_scout", 1, 5},   {"Etruscan", "Etruscan", 0, 3},
      {"rotterdam", "Etruscan", 0, 3},
  };
  for (const Case& c : cases) {
    TeamAiShipRow row = teamAiShipRow(c.ship);
    EXPECT_EQ(row.ship, c.templateShip) << c.ship;
    EXPECT_EQ(row.levelFrom, c.from) << c.ship;
    EXPECT_EQ(row.levelBelow, c.below) << c.ship;
  }
}

}  // namespace
