/*
 * Pays gold for a rewarded video and makes the player wait before the next one. A completed video
 * starts getCoins, which stores the end of the wait, starts the countdown and adds a random win to
 * pendingGold_. credit moves that sum to the balance when the coin lands or when the component is
 * disabled, whichever comes first. The stored time decides whether the button starts locked.
 */
#include "game/store/RewardVideo.h"

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLoader.h"
#include "game/menu/PlayerStats.h"
#include "game/menu/ShopLinks.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/store/InAppPurchase.h"
#include "game/store/WallClock.h"
#include "platform/Services.h"

namespace game {

using std::chrono::seconds;

platform::UtcTime RewardVideo::LastVideoTime() const {
  const platform::UtcTime now = WallClock::Now(device());
  const std::string text = SecurePlayerPrefs::Get(keys::LastVideoTime);
  std::optional<platform::UtcTime> stored = platform::parseUtc(text);
  if (!stored) {
    if (!text.empty()) device().log().warn("LastVideoTime \"{}\" is not a date-time: the bonus is free", text);
    return now - seconds(kCooldownSeconds);
  }
  // A time too far ahead, as after the clock was set back, is cut to a full wait from now: 15:00
  // stored with the clock at 12:00 gives 13:00.
  return std::min(*stored, now + seconds(kCooldownSeconds));
}

void RewardVideo::setLastVideoTime(platform::UtcTime time) {
  SecurePlayerPrefs::Set(keys::LastVideoTime, platform::formatUtc(time));
}

// A full wait of 3600 seconds reads "60:00", 75 seconds read "01:15", and a negative rest reads
// "00:00".
std::string RewardVideo::countdownText(seconds left) {
  const long long s = std::max<long long>(0, left.count());
  return fmt::format("{:02}:{:02}", s / 60, s % 60);
}

void RewardVideo::setButtonText(const std::string& text) {
  engine::Button* button = BonusBtn.get();
  if (!button || button->transform().childCount() == 0) return;
  if (auto* t = button->transform().GetChild(0)->gameObject().GetComponent<engine::Text>()) t->setText(text);
}

void RewardVideo::Start() {
  if (auto* coin = GoldAnimated.get()) coin->SetActive(false);
  StartCoroutine(firstFrame());
}

engine::Co RewardVideo::firstFrame() {
  if (auto* b = BonusBtn.get()) b->setInteractable(false);
  if (LastVideoTime() > WallClock::Now(device())) {
    // The countdown unlocks the button itself when it ends, so nothing is left to do here.
    StartCoroutine(countDownTime());
    co_return;
  }
  while (!platform::adverts(device()).IsInitialized()) co_await engine::waitSeconds(2.0f);
  if (auto* b = BonusBtn.get()) b->setInteractable(true);
}

void RewardVideo::ClickShowRewardedAd() {
  engine::Ref<RewardVideo> self(this);
  platform::adverts(device()).ShowRewardedVideo([self](bool completed, const std::string& advertiser) {
    // The menu may be gone by the time the video closes.
    if (RewardVideo* me = self.get()) me->CheckCharacterReward(completed, advertiser);
  });
}

void RewardVideo::CheckCharacterReward(bool completed, const std::string& advertiser) {
  device().log().info("Closed rewarded from: {} -> Completed {}", advertiser, completed);
  if (!completed) return;
  StartCoroutine(getCoins());
}

engine::Co RewardVideo::getCoins() {
  // Stored before the coin flies, so leaving the menu during the flight does not bring the next
  // bonus forward.
  setLastVideoTime(WallClock::Now(device()) + seconds(kCooldownSeconds));
  StartCoroutine(countDownTime());
  // Added, not assigned, so a win that is still uncredited is kept and paid together with this
  // one.
  pendingGold_ += engine::Random::Range(kMinGold, kMaxGold + 1);
  engine::GameObject* coin = GoldAnimated.get();
  if (coin) {
    coin->SetActive(true);
    if (engine::Transform* t = coin->transform().Find("GoldTxt"))
      if (auto* text = t->gameObject().GetComponent<engine::Text>()) text->setText(std::to_string(pendingGold_));
  }
  const engine::Vector3 from = BonusBtn.get() ? BonusBtn->transform().position() : engine::Vector3();
  float step = 0.0f;
  while (step < 1.0f) {
    // Half a unit per second, so the flight takes about two seconds at any frame rate.
    step += engine::Time::deltaTime() * 0.5f;
    if (coin && EndTransform.get())
      coin->transform().setPosition(engine::Vector3::Slerp(from, EndTransform->transform().position(), step));
    co_await engine::nextFrame();
  }
  ShopLinks::call(ShopLinks::of(device()).clickBuySound);
  credit();
  if (coin) coin->SetActive(false);
}

// Zeroing the sum makes a second call harmless: getCoins and OnDisable can both call this and the
// win is paid once.
void RewardVideo::credit() {
  if (pendingGold_ <= 0) return;
  PlayerStats::setZLATO(addedGold(PlayerStats::ZLATO(), pendingGold_));
  pendingGold_ = 0;
}

void RewardVideo::OnDisable() {
  // Leaving the menu while the coin flies still pays what was won.
  credit();
}

engine::Co RewardVideo::countDownTime() {
  if (auto* b = BonusBtn.get()) b->setInteractable(false);
  // Read once, before the loop: LastVideoTime caps its answer against the current time, so with a
  // stored time far ahead a fresh read each second would keep showing the full hour.
  const platform::UtcTime until = LastVideoTime();
  for (;;) {
    const platform::UtcTime now = WallClock::Now(device());
    if (until <= now) {
      setButtonText("BONUS");
      if (auto* b = BonusBtn.get()) b->setInteractable(true);
      co_return;
    }
    setButtonText(countdownText(until - now));
    co_await engine::waitSeconds(1.0f);
  }
}

void RewardVideo::RegisterUiHandlers(engine::UiHandlerTable& h) {
  h.Add("ClickShowRewardedAd", *this, &RewardVideo::ClickShowRewardedAd);
}

void RewardVideo::BindUi(engine::UiRefs& refs) {
  BonusBtn = refs.get<engine::Button>("BonusBtn");
  GoldAnimated = refs.object("GoldAnimated");
  EndTransform = refs.optional("ZlatoTxt");
}

}  // namespace game
