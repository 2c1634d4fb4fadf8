// The local player's battle figures: stored upgrades clamped to the battle limits, and the
// one leaderboard bonus that applies.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/battle/ship/ShipFigures.h"
#include "game/battle/weapons/GunFigures.h"
#include "game/services/SecurePlayerPrefs.h"

using namespace game;

namespace {

// Builds a state holding just the three bonus slots. The arguments go in the order random, yearly,
// monthly, so a case that wants only a monthly bonus must pass None for the first two.
App42State bonuses(BonusKind random, BonusKind yearly = BonusKind::None, BonusKind monthly = BonusKind::None) {
  App42State s;
  s.BONUS = random;
  s.BONUS_YEARLY = yearly;
  s.BONUS_MONTHLY = monthly;
  return s;
}

// One row: the stored upgrades and bonuses going in, then the figures expected out. Speed goes in
// as km/h and comes out divided by 3.6, as metres a second.
struct ShipCase {
  const char* what;
  float speedKmh, turning, health;
  App42State bonus;
  float speed, rotation;
  int hp;
};

TEST(ShipFiguresTest, ClampsAndTheFirstBonusThatApplies) {
  const BonusKind none = BonusKind::None;
  // The rows show the limits: speed 35 to 65 km/h, turning 7 to 15.5, health at most 400. Bonuses
  // are added after clamping, so 400 health becomes 500. Just one bonus applies, chosen by its
  // kind and not by its slot: a monthly speed bonus wins over a random health bonus, and turning
  // wins over health.
  const ShipCase cases[] = {
      {"stored defaults", 20, 5, 100, bonuses(none), 35 / 3.6f, 7, 100},
      {"above the limits", 80, 20, 500, bonuses(none), 65 / 3.6f, 15.5f, 400},
      {"health halves to even", 40, 8, 150.5f, bonuses(none), 40 / 3.6f, 8, 150},
      {"health 151.5 to 152", 40, 8, 151.5f, bonuses(none), 40 / 3.6f, 8, 152},
      {"speed bonus beats health", 20, 5, 100, bonuses(BonusKind::Health, none, BonusKind::ShipSpeed), 35 / 3.6f + 1.38f, 7, 100},
      {"turning bonus", 20, 5, 100, bonuses(none, BonusKind::TurningRate), 35 / 3.6f, 9.5f, 100},
      {"turning beats health", 20, 5, 100, bonuses(BonusKind::Health, BonusKind::TurningRate), 35 / 3.6f, 9.5f, 100},
      {"health bonus over the clamp", 20, 5, 400, bonuses(none, none, BonusKind::Health), 35 / 3.6f, 7, 500},
      {"gun bonuses leave the ship alone", 20, 5, 100, bonuses(BonusKind::DeckDamage), 35 / 3.6f, 7, 100},
  };
  for (const ShipCase& c : cases) {
    ShipFigures f = shipFigures(c.speedKmh, c.turning, c.health, c.bonus);
    EXPECT_FLOAT_EQ(f.Speed, c.speed) << c.what;
    EXPECT_FLOAT_EQ(f.RotationSpeed, c.rotation) << c.what;
    EXPECT_EQ(f.Health, c.hp) << c.what;
  }
}

// One row for a battery. The reload may go in negated, as the store keeps it, but is expected out
// as positive seconds.
struct GunCase {
  const char* what;
  GunType battery;
  float damage, range, reload;
  App42State bonus;
  int outDamage;
  float outRange, outReload;
};

TEST(GunFiguresTest, ClampsAndTheFirstBonusThatApplies) {
  const BonusKind none = BonusKind::None;
  const GunType deck = GunType::LongRangeGun, left = GunType::LeftGuns, right = GunType::RightGuns;
  // The reload loses its sign before it is clamped: -9 becomes 9 and then 6.5, -1 becomes 1 and
  // then 5. Deck damage stays within 20 to 35 and range within 150 to 300. Bonuses come after the
  // limits: damage +5, reload -1 s, range +50 for the deck and +25 for a broadside. Damage wins
  // over range even when range sits in the first slot, and a bonus for one kind of battery leaves
  // the other alone.
  const GunCase cases[] = {
      {"deck defaults (reload stored negated)", deck, 20, 150, -6.5f, bonuses(none), 20, 150, 6.5f},
      {"deck reload -5.5 is 5.5 s", deck, 20, 150, -5.5f, bonuses(none), 20, 150, 5.5f},
      {"deck damage 22.5 rounds to 22", deck, 22.5f, 150, 6.5f, bonuses(none), 22, 150, 6.5f},
      {"deck damage 23.5 rounds to 24", deck, 23.5f, 150, 6.5f, bonuses(none), 24, 150, 6.5f},
      {"deck above the limits", deck, 50, 900, -1, bonuses(none), 35, 300, 5},
      {"deck below the limits", deck, 1, 10, -9, bonuses(none), 20, 150, 6.5f},
      {"damage bonus beats range", deck, 20, 150, 6.5f, bonuses(BonusKind::DeckRange, BonusKind::DeckDamage), 25, 150, 6.5f},
      {"deck range bonus is not clamped", deck, 20, 300, 6.5f, bonuses(BonusKind::DeckRange), 20, 350, 6.5f},
      {"deck reload bonus", deck, 20, 150, 5, bonuses(none, none, BonusKind::DeckReload), 20, 150, 4},
      {"broadside bonus does not reach the deck", deck, 20, 150, 6.5f, bonuses(BonusKind::BroadsideDamage), 20, 150, 6.5f},
      {"broadside defaults", left, 10, 50, -3.5f, bonuses(none), 10, 50, 3.5f},
      {"broadside above the limits", right, 40, 400, -0.5f, bonuses(none), 25, 155, 2},
      {"broadside range bonus", right, 10, 155, 3.5f, bonuses(BonusKind::BroadsideRange), 10, 180, 3.5f},
      {"broadside reload bonus", left, 10, 50, 2, bonuses(BonusKind::BroadsideReload), 10, 50, 1},
      {"broadside damage bonus", left, 25, 50, 2, bonuses(BonusKind::BroadsideDamage, BonusKind::BroadsideRange), 30, 50, 2},
  };
  for (const GunCase& c : cases) {
    GunFigures f = gunFigures(c.battery, c.damage, c.range, c.reload, c.bonus);
    // Damage is a whole number, with halves going to the even neighbour: 22.5 gives 22, 23.5 gives
    // 24.
    EXPECT_EQ(f.Damage, c.outDamage) << c.what;
    EXPECT_FLOAT_EQ(f.MaxRange, c.outRange) << c.what;
    EXPECT_FLOAT_EQ(f.RateOfFire, c.outReload) << c.what;
  }
}

// The stored keys are the upgrade screen's: absent keys read as the catalogue's defaults.
TEST(ShipFiguresTest, ReadFromTheSecureStore) {
  engine::Device device({.name = "figures", .logLevel = "off"});
  // SecurePlayerPrefs::Set takes no device and works on the current one, so this scope has to stay
  // open for the writes below.
  engine::Device::Scope scope(device);
  // Read before anything is written, so these are the defaults: a speed of 20 km/h is raised to 35
  // and a turning rate of 5 to 7.
  ShipFigures fresh = storedShipFigures(device);
  EXPECT_FLOAT_EQ(fresh.Speed, 35 / 3.6f);
  EXPECT_FLOAT_EQ(fresh.RotationSpeed, 7);
  EXPECT_EQ(fresh.Health, 100);
  SecurePlayerPrefs::Set(keys::SpeedUpgrade, 80.0f);
  SecurePlayerPrefs::Set(keys::HealthUpgrade, 150.5f);
  SecurePlayerPrefs::Set(keys::LongRangeRof, -5.5f);
  // The second read must see the new values, so the figures can't be cached from the first.
  ShipFigures bought = storedShipFigures(device);
  EXPECT_FLOAT_EQ(bought.Speed, 65 / 3.6f);
  EXPECT_EQ(bought.Health, 150);
  EXPECT_FLOAT_EQ(storedGunFigures(device, GunType::LongRangeGun).RateOfFire, 5.5f);
  // No broadside reload was stored, so this is still the default 3.5 s; the deck's key must not
  // reach the side batteries.
  EXPECT_FLOAT_EQ(storedGunFigures(device, GunType::RightGuns).RateOfFire, 3.5f);
}

}  // namespace
