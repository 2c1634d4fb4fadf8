#pragma once
// The plain preference store of the device whose loop is running: text keys holding one
// string, integer or float each, kept across runs. A write is on disk when it returns.
#include <string>
#include <string_view>

#include "engine/core/Device.h"
#include "engine/prefs/PreferenceStore.h"

namespace engine::PlayerPrefs {

inline bool HasKey(std::string_view key) { return Device::current().prefs().hasKey(key); }
inline std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
  return Device::current().prefs().getString(key, defaultValue);
}
inline int GetInt(std::string_view key, int defaultValue = 0) { return Device::current().prefs().getInt(key, defaultValue); }
inline float GetFloat(std::string_view key, float defaultValue = 0.0f) {
  return Device::current().prefs().getFloat(key, defaultValue);
}
void SetString(std::string_view key, std::string_view value);
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);

}  // namespace engine::PlayerPrefs
