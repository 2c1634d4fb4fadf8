#include "engine/prefs/PlayerPrefs.h"

namespace engine::PlayerPrefs {
namespace {
// A failed write is logged and the old entry stays; the game carries on.
void report(const Result<void>& r, std::string_view key) {
  if (!r) Device::current().log().error("preference {} not saved: {}", key, r.error().message);
}
}  // namespace

void SetString(std::string_view key, std::string_view value) { report(Device::current().prefs().setString(key, value), key); }
void SetInt(std::string_view key, int value) { report(Device::current().prefs().setInt(key, value), key); }
void SetFloat(std::string_view key, float value) { report(Device::current().prefs().setFloat(key, value), key); }

}  // namespace engine::PlayerPrefs
