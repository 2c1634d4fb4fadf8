#pragma once
// The secure preference store of the device whose loop is running. Every secure value the
// game keeps goes through here; the stored key catalogue (StoredKeys.h) names the keys and
// the defaults their readers pass:
//
//   int gold = SecurePlayerPrefs::Get(keys::ZLATO);
//   SecurePlayerPrefs::Set(keys::ZLATO, gold + 80);
//
// A read of an entry altered outside the game is logged and gives the caller's default;
// callers that must tell it apart use the Try readers of SecureStore through store().
#include <string>
#include <string_view>

#include "engine/core/Device.h"
#include "game/services/SecureStore.h"
#include "game/services/StoredKeys.h"
#include "platform/Settings.h"

namespace game {

// The cipher pair of a device's secure store, from the settings file.
struct SecurePrefsConfig {
  platform::SecureStoreSettings cipher;
};

class SecurePlayerPrefs {
 public:
  static SecureStore store() { return store(engine::Device::current()); }
  static SecureStore store(engine::Device& device) {
    SecureStore s(device.prefs(), device.deviceId(), device.local<SecurePrefsConfig>().cipher, device.log());
    s.rememberIn(device.local<SecureReadMemory>());  // reads repeat across the stores made here
    return s;
  }

  static void SetString(std::string_view key, std::string_view value) { report(store().SetString(key, value), key); }
  static void SetInt(std::string_view key, int value) { report(store().SetInt(key, value), key); }
  static void SetFloat(std::string_view key, float value) { report(store().SetFloat(key, value), key); }
  static std::string GetString(std::string_view key, std::string_view defaultValue) {
    return store().GetString(key, defaultValue);
  }
  static int GetInt(std::string_view key, int defaultValue) { return store().GetInt(key, defaultValue); }
  static float GetFloat(std::string_view key, float defaultValue) { return store().GetFloat(key, defaultValue); }

  // Catalogue keys, from whichever store each lives in.
  template <class Key>
  static auto Get(const Key& key) {
    return store().Get(key);
  }
  template <class Key, class V>
  static void Set(const Key& key, const V& value) {
    report(store().Set(key, value), key.name);
  }

 private:
  static void report(const engine::Result<void>& r, std::string_view key) {
    if (!r) engine::Device::current().log().error("secure preference {} not saved: {}", key, r.error().message);
  }
};

}  // namespace game
