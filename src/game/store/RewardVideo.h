#pragma once
// The menu's bonus button: a rewarded video watched to the end pays 100 to 499 gold, at
// most once an hour. While the hour runs the button counts down "MM:SS" and cannot be
// pressed; the time it is free again is stored ("LastVideoTime"), so the wait survives
// leaving the menu and restarting the game.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiHandlers.h"
#include "platform/UtcTime.h"

namespace game {

class RewardVideo final : public engine::Component, public engine::UiBindable {
 public:
  static constexpr int kMinGold = 100;
  static constexpr int kMaxGold = 499;
  static constexpr int kCooldownSeconds = 3600;

  engine::Ref<engine::Button> BonusBtn;          // its first child holds the text
  engine::Ref<engine::GameObject> GoldAnimated;  // the coin, with a text child "GoldTxt"
  engine::Ref<engine::GameObject> EndTransform;  // where the coin lands (the gold counter)

  // When the bonus is free again. Absent or unreadable: an hour ago (free now). Never more
  // than an hour ahead, whatever the store says.
  platform::UtcTime LastVideoTime() const;
  void setLastVideoTime(platform::UtcTime time);
  // "MM:SS" of the time left.
  static std::string countdownText(std::chrono::seconds left);

  void ClickShowRewardedAd();
  void CheckCharacterReward(bool completed, const std::string& advertiser);

  void Start() override;
  void RegisterUiHandlers(engine::UiHandlerTable& handlers) override;
  void BindUi(engine::UiRefs& refs) override;
  void OnDisable() override;

 private:
  engine::Co firstFrame();
  engine::Co getCoins();
  engine::Co countDownTime();
  void setButtonText(const std::string& text);
  void credit();

  int pendingGold_ = 0;  // won, and not yet credited when the coin lands
};

}  // namespace game
