#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/core/Device.h"

namespace engine::Screen {

ScreenState& of(Device& device) { return device.local<ScreenState>(); }

int width() { return of(Device::current()).width; }
int height() { return of(Device::current()).height; }

Vector2 size() {
  const ScreenState& s = of(Device::current());
  return {static_cast<float>(s.width), static_cast<float>(s.height)};
}

void SetResolution(int width, int height) {
  // A screen is never smaller than one pixel: every projection divides by its size.
  ScreenState& s = of(Device::current());
  s.width = std::max(width, 1);
  s.height = std::max(height, 1);
}

}  // namespace engine::Screen
