#pragma once
// Where the device hears from, for distance falloff: the main camera, or the world origin
// while there is none. The master volume applies to everything the device plays.
#include "engine/math/Vector3.h"

namespace engine {

class Device;

struct AudioListener {
  float volume = 1.0f;  // 0..1, over every source

  static AudioListener& of(Device& device);
  static Vector3 position(Device& device);
  static Vector3 position();  // of the current device
};

}  // namespace engine
