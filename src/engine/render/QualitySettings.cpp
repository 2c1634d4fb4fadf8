/*
 * Fetches the quality settings through the device's local storage and clamps a requested level to
 * 0..5: 9 is stored as 5, -1 as 0.
 */
#include "engine/render/QualitySettings.h"

#include <algorithm>

#include "engine/core/Device.h"

namespace engine {

QualitySettings& QualitySettings::current() { return of(Device::current()); }
QualitySettings& QualitySettings::of(Device& device) { return device.local<QualitySettings>(); }

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
  level_ = std::clamp(level, 0, kLevelCount - 1);
  expensiveChanges_ = applyExpensiveChanges;
}

}  // namespace engine
