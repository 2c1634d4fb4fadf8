#pragma once
// A gold amount that flies across the screen to the gold counter and is credited when it
// arrives: the gold balance, and the same amount of this year's and this month's
// leaderboard points. An item switched off before it lands credits nothing.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Text.h"

namespace game {

class EarnedGold final : public engine::Component {
 public:
  engine::Ref<engine::Text> GoldTxt;          // shows the amount
  engine::Ref<engine::Animator> MyGoldAnim;   // the gold counter's animator
  engine::Vector3 endPos;                     // where the gold counter is

  // Shows the amount and flies it from `startingPos` (a place on the screen canvas) to the
  // gold counter in 2 seconds.
  void StartAnimation(engine::Vector3 startingPos, int amount);

  void Awake() override;

 private:
  engine::Co flight(engine::Vector3 from, int amount);

  engine::Ref<engine::GameObject> counter_;  // the gold counter "Gold"
};

// Adds `amount` to this device's gold and to its yearly and monthly leaderboard points, and
// marks the scores for upload.
void creditBattleGold(engine::Device& device, int amount);

}  // namespace game
