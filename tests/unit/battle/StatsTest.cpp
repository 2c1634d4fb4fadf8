// The scoreboard (order and colour) and the end-of-map kills bonus.
#include <gtest/gtest.h>

#include "BattleDevice.h"
#include "game/battle/ship/ShipGameStats.h"
#include "engine/ui/RichText.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/services/SecurePlayerPrefs.h"

using namespace game;
using battle_test::BattleDevice;

namespace {

// Fills a battle with ships, gives them names and figures, and reads back the text of the
// scoreboard cells and the gold that is paid out. Ships get their figures through the sync calls
// and setters of ShipGameStats, and ShowGameStats writes them to the panel of UI_Battle. The bonus
// test goes one step further: it ends the map and follows the gold from the captain's row into the
// stored balance.
class StatsTest : public ::testing::Test {
 protected:
  BattleDevice d;
  UI_Battle& ui() { return *d.skeleton.scripts->GetComponent<UI_Battle>(); }

  // The order of calls is the joining order that settles ties. The index only spaces the ships 400
  // units apart.
  ShipGameStats& addShip(const char* templateName, const std::string& name, int points, int index) {
    ShipController& s = d.ship(templateName, {400.0f * static_cast<float>(index), 0, 0}, 90);
    auto& stats = *s.GetComponent<ShipGameStats>();
    d.on([&] {
      stats.sincMyName(name);
      stats.sincPoints(points);
    });
    return stats;
  }
  // Rows are children of the panel named by their number from 0, so the path for the top captain
  // is 0/Name.
  std::string row(int i, const char* column) {
    return ui().GameInfo->transform().Find(std::to_string(i) + "/" + column)->gameObject().GetComponent<engine::Text>()->text();
  }
};

TEST_F(StatsTest, TheBoardListsTheTenWithMostPointsTiesInJoiningOrderMineInDarkBlue) {
  d.state().MY_SHIP_NAME = "ANNA";
  // Eleven ships compete for ten rows. The three with 30 points keep their joining order as ANNA,
  // A2, A6, and A4 with 0 points is left out.
  const int points[] = {5, 30, 30, 10, 0, 50, 30, 7, 1, 2, 3};
  const char* names[] = {"A0", "ANNA", "A2", "A3", "A4", "A5", "A6", "A7", "ANNA", "A9", "A10"};
  std::vector<ShipGameStats*> ships;
  for (int i = 0; i < 11; ++i) ships.push_back(&addShip("AI_greek_scout", names[i], points[i], i));
  d.on([&] {
    ships[5]->setKills(4);
    ships[5]->setDeaths(1);
    ui().ShowGameInfoPnl(true);
    // Any ship can trigger the refresh: the one with 5 points fills the whole board here.
    ships[0]->ShowGameStats();
  });
  const char* order[] = {"A5", "ANNA", "A2", "A6", "A3", "A7", "A0", "A10", "A9", "ANNA"};
  for (int i = 0; i < 10; ++i) {
    bool mine = std::string(order[i]) == "ANNA";
    std::string name = mine ? "<color=darkblue>ANNA</color>" : order[i];
    EXPECT_EQ(row(i, "Name"), name) << "row " << i;
  }
  EXPECT_EQ(row(0, "Score"), "50");
  EXPECT_EQ(row(0, "Kills"), "4");
  EXPECT_EQ(row(0, "Deaths"), "1");
  EXPECT_EQ(row(1, "Score"), "<color=darkblue>30</color>");
  EXPECT_EQ(row(9, "Kills"), "<color=darkblue>0</color>") << "a namesake of the local captain is coloured too";

  // While the panel is shown, every received figure refreshes it: A4 (0 points) enters the board.
  d.on([&] { ships[4]->sincPoints(100); });
  EXPECT_EQ(row(0, "Name"), "A4");
  // Typed markup in a name shows as written.
  d.on([&] { ships[4]->sincMyName("<b>X</b>"); });
  // Strip leaves the text a player would see, so the typed tags must survive it as plain
  // characters.
  EXPECT_EQ(engine::RichText::Strip(row(0, "Name")), "<b>X</b>");
}

TEST_F(StatsTest, AnEmptyBoardIsBlankedRowByRow) {
  addShip("AI_greek_scout", "ONLY", 3, 0);
  d.on([&] {
    ui().ShowGameInfoPnl(true);
    App42Data::ALL_SHIPS().front()->GetComponent<ShipGameStats>()->ShowGameStats();
  });
  EXPECT_EQ(row(0, "Name"), "ONLY");
  for (int i = 1; i < 10; ++i) EXPECT_EQ(row(i, "Score"), "") << i;
}

// One bonus case. Seven kills and three deaths pay 80, which is 20 for each kill above the deaths.
// An even score pays nothing, and neither does a captain who is off the board, where 9 to 1 would
// otherwise give 160.
struct BonusCase {
  int kills, deaths;
  bool ranked;
  int gold;
};

TEST_F(StatsTest, TheKillsBonusIsPaidFromMyRowWhenTheGoldLands) {
  for (BonusCase c : {BonusCase{7, 3, true, 80}, BonusCase{3, 3, true, 0}, BonusCase{9, 1, false, 0}}) {
    // A new device for each case keeps gold and the save flag of one case out of the next.
    BattleDevice fresh;
    fresh.state().MY_SHIP_NAME = "ME";
    ShipController& me = fresh.ship("Etruscan", {0, 0, 0});
    auto& stats = *me.GetComponent<ShipGameStats>();
    // Unranked: ten others with more points push the local captain off the board.
    if (!c.ranked)
      for (int i = 1; i <= 10; ++i) {
        ShipController& other = fresh.ship("AI_greek_scout", {400.0f * static_cast<float>(i), 0, 0}, 90);
        // These get 101 to 110 points while the local captain is given none, so they take all ten
        // rows.
        fresh.on([&] { other.GetComponent<ShipGameStats>()->sincPoints(100 + i); });
      }
    fresh.on([&] {
      stats.sincMyName("ME");
      stats.setKills(c.kills);
      stats.setDeaths(c.deaths);
      fresh.skeleton.scripts->GetComponent<UI_Battle>()->ShowGameInfoPnl(true);
      stats.ShowGameStats();
      // The map ends last because the bonus is paid from the captain's row, which must be on the
      // board by then.
      me.MapEnd();
    });
    // The gold has to land between 2.9 s and 5.1 s after the map ends.
    fresh.seconds(2.9f);
    EXPECT_EQ(fresh.on([] { return SecurePlayerPrefs::Get(keys::ZLATO); }), 0) << "nothing before the flight";
    fresh.seconds(2.2f);
    EXPECT_EQ(fresh.on([] { return SecurePlayerPrefs::Get(keys::ZLATO); }), c.gold) << c.kills << "/" << c.deaths;
    EXPECT_EQ(fresh.state().IsSaveScore, c.gold > 0);
  }
}

}  // namespace
