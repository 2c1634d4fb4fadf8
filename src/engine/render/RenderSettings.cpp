/*
 * Fetches the render settings through a device's local storage, current() using the current
 * device.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Device.h"

namespace engine {

RenderSettings& RenderSettings::current() { return of(Device::current()); }
RenderSettings& RenderSettings::of(Device& device) { return device.local<RenderSettings>(); }

}  // namespace engine
