#pragma once
// The device's screen: its size in pixels. The window sets it when it opens or resizes;
// headless devices and tests keep the default or set their own.
#include "engine/math/Vector2.h"

namespace engine {

class Device;

struct ScreenState {
  int width = 1280;
  int height = 720;
};

namespace Screen {
// Size of the current device's screen in pixels.
int width();
int height();
Vector2 size();
void SetResolution(int width, int height);
// The screen of a given device.
ScreenState& of(Device& device);
}  // namespace Screen

}  // namespace engine
