/*
 * Shows the stored balance and, after Refresh, moves the number to the new one over several
 * frames; t_ at 1 or more means no count is running.
 */
#include "game/battle/ship/GoldCounter.h"

#include <string>

#include "engine/core/Time.h"
#include "game/services/SecurePlayerPrefs.h"

namespace game {

void GoldCounter::Start() {
  target_ = SecurePlayerPrefs::store(device()).Get(keys::ZLATO);
  show(target_);
}

void GoldCounter::Refresh() {
  // Starts from the number on screen, so a reward during a count causes no jump.
  from_ = shown_;
  target_ = SecurePlayerPrefs::store(device()).Get(keys::ZLATO);
  t_ = 0.0f;
}

void GoldCounter::Update() {
  if (t_ >= 1.0f) return;
  t_ += engine::Time::deltaTime() / kCountSeconds;
  // From 100 to 150 at t_ 0.5 this shows 125; the last step shows target_ itself.
  show(t_ >= 1.0f ? target_ : from_ + static_cast<int>(static_cast<float>(target_ - from_) * t_));
}

void GoldCounter::show(int gold) {
  shown_ = gold;
  if (ZlatoTxt) ZlatoTxt->setText(std::to_string(gold));
}

}  // namespace game
