/*
 * Hears from the device's main camera, looked up anew on each call, so a moved or replaced camera
 * needs no update here.
 */
#include "engine/audio/AudioListener.h"

#include "engine/core/Device.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

AudioListener& AudioListener::of(Device& device) { return device.local<AudioListener>(); }

Vector3 AudioListener::position(Device& device) {
  Camera* cam = Camera::main(device);
  return cam ? cam->transform().position() : Vector3::zero();
}

Vector3 AudioListener::position() { return position(Device::current()); }

}  // namespace engine
