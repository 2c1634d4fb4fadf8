#pragma once
// The local player's battery figures: the stored gun upgrades clamped to the battle limits,
// and at most one leaderboard bonus of the battery's kind on top (not clamped again).
#include "game/battle/weapons/GunType.h"
#include "game/shared/App42Data.h"

namespace game {

struct GunFigures {
  int Damage = 0;
  float MaxRange = 0.0f;
  float RateOfFire = 0.0f;  // reload time of one barrel, seconds
};

// Stored values as the upgrade screen writes them (reload times may be negated).
//   deck:      damage round(d) in 20..35, range 150..300, reload |r| in 5..6.5
//   broadside: damage round(d) in 10..25, range 50..155,  reload |r| in 2..3.5
// Bonuses, the first that applies: damage +5, else range +50 (deck) / +25 (broadside), else
// reload -1 s.
GunFigures gunFigures(GunType battery, float storedDamage, float storedRange, float storedRateOfFire,
                      const App42State& bonuses);

// The same from this device's secure store and shared state.
GunFigures storedGunFigures(engine::Device& device, GunType battery);

}  // namespace game
