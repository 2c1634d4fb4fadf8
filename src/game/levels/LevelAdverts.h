#pragma once
// The levels mode's interstitial adverts, through the device's advertising service: when a
// level is chosen, when one is won or lost, and when the leave dialog is opened or closed.
// Nothing waits for them: the game goes on under the advert.
#include <string_view>

#include "engine/core/Device.h"

namespace game {

void showInterstitial(engine::Device& device, std::string_view where);

}  // namespace game
