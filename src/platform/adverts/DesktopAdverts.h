#pragma once
// The desktop's adverts: a full-screen overlay that counts down at most five seconds. The
// player watches it to the end or closes it early; only a rewarded video watched to the
// end counts as completed. Whoever shows the overlay drives it with Advance (frame time)
// and Close.
#include <optional>

#include "platform/adverts/AdvertisingService.h"

namespace platform {

class DesktopAdverts final : public AdvertisingService {
 public:
  static constexpr float kMaxSeconds = 5.0f;
  static constexpr const char* kAdvertiser = "desktop";

  enum class Kind { Rewarded, Interstitial };
  struct Showing {
    Kind kind = Kind::Rewarded;
    float secondsLeft = 0.0f;
  };

  explicit DesktopAdverts(float seconds = kMaxSeconds);

  bool IsInitialized() const override { return true; }
  bool IsShowing() const override { return showing_.has_value(); }
  void ShowRewardedVideo(RewardedDone done) override;
  void ShowInterstitial(std::function<void()> closed) override;

  const std::optional<Showing>& showing() const { return showing_; }
  // What the game asked for so far, shown or refused (support and tests read it).
  int rewardedAsked() const { return rewardedAsked_; }
  int interstitialsAsked() const { return interstitialsAsked_; }
  // Runs the countdown; at zero the advert ends, watched to the end.
  void Advance(float seconds);
  // The player closes the advert before its end.
  void Close();

 private:
  void finish(bool completed);

  float seconds_;
  int rewardedAsked_ = 0;
  int interstitialsAsked_ = 0;
  std::optional<Showing> showing_;
  RewardedDone rewardedDone_;
  std::function<void()> interstitialDone_;
};

}  // namespace platform
