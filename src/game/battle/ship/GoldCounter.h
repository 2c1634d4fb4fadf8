#pragma once
// The battle screen's gold counter "Gold": it shows the player's gold balance from the first
// frame and, each time a reward lands on it, counts up to the new balance.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

class GoldCounter final : public engine::Component {
 public:
  static constexpr float kCountSeconds = 0.5f;  // the count up to a new balance

  engine::Ref<engine::Text> ZlatoTxt;  // shows the balance

  // The balance changed: count from what is shown up (or down) to it.
  void Refresh();
  // The amount on the counter right now.
  int shown() const { return shown_; }

  void Start() override;
  void Update() override;

 private:
  void show(int gold);

  int shown_ = 0;
  int from_ = 0;
  int target_ = 0;
  float t_ = 1.0f;
};

}  // namespace game
