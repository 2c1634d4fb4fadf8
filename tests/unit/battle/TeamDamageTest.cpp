// Damage in a team battle: team-mates do not hurt each other by ramming, and nobody comes
// back after sinking.
#include <gtest/gtest.h>

#include "BattleDevice.h"
#include "game/battle/ship/ShipGameStats.h"

using namespace game;
using battle_test::BattleDevice;

namespace {

TEST(TeamDamage, RammingHurtsOnlyAnEnemyAndTheSunkStayDown) {
  // otherTeam is b's team while a stays in team 0; hurts says whether their collision may do
  // damage.
  struct Case {
    int otherTeam;
    bool hurts;
  } cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    BattleDevice d;
    d.state().GAME_TYPE = GameType::TeamBattle;
    ShipController& a = d.ship("Etruscan", {0, 0, 0});
    // b lies 60 units along z, turned by 180 degrees. The same-team case must leave a at 100;
    // against an enemy, b's 50 health is gone and a drops to 50.
    ShipController& b = d.ship("AI_nina", {0, 0, 60}, 180);
    d.on([&] {
      a.Team = 0;
      b.Team = c.otherTeam;
      b.setCurentHealth(50);
    });
    d.seconds(5);
    EXPECT_EQ(b.isDestroy || b.GetComponent<ShipGameStats>()->Deaths() > 0, c.hurts) << "team " << c.otherTeam;
    EXPECT_EQ(a.CurentHealth(), c.hurts ? 50 : 100) << "team " << c.otherTeam;
    // 1000 exceeds whatever health a has left, so a sinks in both cases.
    d.on([&] { a.ApplyDamage(1000, 0); });
    d.seconds(1);
    EXPECT_TRUE(d.match->spawnRequests.empty()) << "one life in a team battle";
    EXPECT_TRUE(d.match->aiRespawns.empty());
  }
}

}  // namespace
