#pragma once
// A sea creature of the levels mode, tagged "Monster": cannonballs and harpoons take its
// per-hit damage off its health, and long-range hits pay its reward. At 0 it dies, once:
// the animator's "IsDead" plays, it sinks, and three seconds later its holder is removed
// and it is counted off the level's goal.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "game/battle/ship/LevelsMode.h"

namespace game {

class Monster_Health final : public engine::Component, public LevelsCreature {
 public:
  static constexpr float kRemovalDelay = 3.0f;
  static constexpr float kSinkSpeed = 3.0f;  // units a second while dying

  int heatlh = 30;
  int takeDamage = 10;
  int damageReward = 5;  // `DamageReward`

  int DamageReward() const override { return damageReward; }
  void TakeHit() override;
  bool dying() const { return dying_; }

  void Update() override;

 private:
  engine::Co removal();
  bool dying_ = false;
};

}  // namespace game
