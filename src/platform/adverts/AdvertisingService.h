#pragma once
// The device's advertising service: a rewarded video whose end says whether it was watched
// to the end, and an interstitial. Answers arrive on the device's main loop.
#include <functional>
#include <string>

namespace platform {

class AdvertisingService {
 public:
  // completed: watched to the end; advertiser: the network that showed it.
  using RewardedDone = std::function<void(bool completed, const std::string& advertiser)>;

  virtual ~AdvertisingService() = default;
  virtual bool IsInitialized() const = 0;
  virtual bool IsShowing() const = 0;
  virtual void ShowRewardedVideo(RewardedDone done) = 0;
  virtual void ShowInterstitial(std::function<void()> closed) = 0;
};

}  // namespace platform
