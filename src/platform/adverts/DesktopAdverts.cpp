#include "platform/adverts/DesktopAdverts.h"

#include <algorithm>

namespace platform {

DesktopAdverts::DesktopAdverts(float seconds) : seconds_(std::clamp(seconds, 0.0f, kMaxSeconds)) {}

void DesktopAdverts::ShowRewardedVideo(RewardedDone done) {
  ++rewardedAsked_;
  // One advert at a time: a second request while one plays is answered as not watched.
  if (showing_) {
    if (done) done(false, kAdvertiser);
    return;
  }
  showing_ = Showing{Kind::Rewarded, seconds_};
  rewardedDone_ = std::move(done);
}

void DesktopAdverts::ShowInterstitial(std::function<void()> closed) {
  ++interstitialsAsked_;
  if (showing_) {
    if (closed) closed();
    return;
  }
  showing_ = Showing{Kind::Interstitial, seconds_};
  interstitialDone_ = std::move(closed);
}

void DesktopAdverts::Advance(float seconds) {
  if (!showing_) return;
  showing_->secondsLeft -= seconds;
  if (showing_->secondsLeft <= 0.0f) finish(true);
}

void DesktopAdverts::Close() {
  if (showing_) finish(false);
}

void DesktopAdverts::finish(bool completed) {
  Kind kind = showing_->kind;
  showing_.reset();
  // The answer may start the next advert, so the handlers are moved out first.
  if (kind == Kind::Rewarded) {
    RewardedDone done = std::move(rewardedDone_);
    rewardedDone_ = nullptr;
    if (done) done(completed, kAdvertiser);
  } else {
    std::function<void()> done = std::move(interstitialDone_);
    interstitialDone_ = nullptr;
    if (done) done();
  }
}

}  // namespace platform
