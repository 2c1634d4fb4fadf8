/*
 * Flies a gold amount to the counter and pays it out on landing. Awake looks up the counter,
 * StartAnimation sets the text and starts the flight coroutine, and the flight writes the stored
 * balances before it has the counter read them again. The credit sits after the loop, so a flight
 * stopped on the way pays nothing.
 */
#include "game/battle/ship/EarnedGold.h"

#include <chrono>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/battle/ship/GoldCounter.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/App42Data.h"

namespace game {

void creditBattleGold(engine::Device& device, int amount) {
  SecureStore store = SecurePlayerPrefs::store(device);
  auto report = [&](const engine::Result<void>& r, std::string_view what) {
    if (!r) device.log().error("battle gold: {} not saved: {}", what, r.error().message);
  };
  // A failed save is only logged: the remaining ones are still tried and the upload mark is set
  // either way.
  report(store.Set(keys::ZLATO, store.Get(keys::ZLATO) + amount), "gold");
  auto today = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  keys::PeriodKeys period = keys::periodKeys(today);
  report(store.Set(period.yearPoints(), store.Get(period.yearPoints()) + amount), "yearly points");
  report(store.Set(period.monthPoints(), store.Get(period.monthPoints()) + amount), "monthly points");
  App42Data::of(device).IsSaveScore = true;
}

void EarnedGold::Awake() {
  if (engine::GameObject* found = engine::GameObject::Find("Gold")) {
    counter_ = found;
    endPos = found->transform().position();
    if (!MyGoldAnim) MyGoldAnim = found->GetComponent<engine::Animator>();
  }
}

void EarnedGold::StartAnimation(engine::Vector3 startingPos, int amount) {
  if (GoldTxt) GoldTxt->setText(std::to_string(amount));
  StartCoroutine(flight(startingPos, amount));
}

engine::Co EarnedGold::flight(engine::Vector3 from, int amount) {
  float s = 0.0f;
  for (;;) {
    // Half the elapsed time: after 1 second s is 0.5, and it reaches 1 after 2.
    s += engine::Time::deltaTime() * 0.5f;
    // The counter moves with the screen's size (a resize, full screen).
    if (counter_) endPos = counter_->transform().position();
    transform().setPosition(engine::Vector3::Slerp(from, endPos, engine::Mathf::Clamp01(s)));
    if (s >= 1.0f) break;
    co_await engine::nextFrame();
  }
  creditBattleGold(device(), amount);
  // Must follow the credit, because Refresh takes its target from the store.
  if (counter_)
    if (auto* shown = counter_->GetComponent<GoldCounter>()) shown->Refresh();
  if (MyGoldAnim && !MyGoldAnim->IsInState("EarnGoldAnim")) MyGoldAnim->SetTrigger("EarnGold");
  co_await engine::nextFrame();
  gameObject().SetActive(false);
}

}  // namespace game
