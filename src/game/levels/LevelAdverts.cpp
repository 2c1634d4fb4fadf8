/*
 * Logs where an interstitial advert was asked for, then requests it from the platform's
 * advertising service.
 */
#include "game/levels/LevelAdverts.h"

#include "platform/Services.h"

namespace game {

void showInterstitial(engine::Device& device, std::string_view where) {
  device.log().debug("levels: interstitial advert ({})", where);
  platform::adverts(device).ShowInterstitial({});
}

}  // namespace game
