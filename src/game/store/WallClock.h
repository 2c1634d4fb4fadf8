#pragma once
// The date and time of day, UTC, as the device's menu sees it. Tests put in a clock of
// their own; otherwise it is the system's.
#include <functional>

#include "engine/core/Device.h"
#include "platform/UtcTime.h"

namespace game {

struct WallClock {
  std::function<platform::UtcTime()> now;

  static platform::UtcTime Now(engine::Device& device) {
    auto& clock = device.local<WallClock>();
    return clock.now ? clock.now() : platform::utcNow();
  }
};

}  // namespace game
