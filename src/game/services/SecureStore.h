#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <spdlog/logger.h>
#include <spdlog/spdlog.h>

#include "engine/prefs/PreferenceStore.h"
#include "engine/core/Result.h"
#include "game/services/StoredKeys.h"
#include "platform/Settings.h"

namespace game {

// The secure preference store of one device, kept inside its plain preference store.
// A secure entry is one plain string entry:
//   key   = MD5 of the key name, 32 upper-case hex digits ("zlato" and "ZLATO" differ);
//   value = Base64 of AES-256-CBC (PKCS#7) of: value text + " " + device identifier.
// Value texts: strings as they are, ints as decimal text, floats as general decimal text of
// at most 7 significant digits ("-6.4", "20", "1.5E+07").
//
// Reads: an absent key gives exactly the caller's default, and nothing else does. An entry
// written by another device (or before the device identifier changed) reads as "0", 0 or
// 0.0. So does a string holding a space: its second word is not the identifier. The device
// identifier is normalised (NormalDeviceId) so that it never holds a space itself. Floats
// are numbers: NaN and infinities are neither written nor read. An entry
// altered outside the game (not Base64, does not decipher, no identifier, not a number
// where one is asked) is an error; the Try readers return it, the plain readers log it
// and give the default. A read never changes an entry.
//
// Holds only its references and the device's identifier and cipher pair; a Crypt is made
// for each single encode or decode.
// What secure reads worked out, kept for the stores made after: a device keeps one, so the
// short-lived stores its reads make share it. Good for one device identifier and cipher pair;
// a store with others starts it afresh.
struct SecureReadMemory {
  struct Deciphered {
    std::string storedKey;    // the key's digest
    std::string storedValue;  // the stored text last deciphered
    std::optional<std::string> text;
  };
  std::string deviceId;
  platform::SecureStoreSettings cipher;
  std::map<std::string, Deciphered, std::less<>> entries;
};

class SecureStore {
 public:
  // `log` (the device's log) hears of failed reads and writes; it must outlive the store.
  SecureStore(engine::PreferenceStore& store, std::string deviceId, platform::SecureStoreSettings cipher,
              spdlog::logger& log = *spdlog::default_logger());

  // Reads remember what they decipher in `memory` (which must outlive the store) instead of
  // in the store itself.
  SecureStore& rememberIn(SecureReadMemory& memory);

  engine::Result<void> SetString(std::string_view key, std::string_view value);
  engine::Result<void> SetInt(std::string_view key, int value);
  engine::Result<void> SetFloat(std::string_view key, float value);

  [[nodiscard]] engine::Result<std::string> TryGetString(std::string_view key, std::string_view defaultValue) const;
  [[nodiscard]] engine::Result<int> TryGetInt(std::string_view key, int defaultValue) const;
  [[nodiscard]] engine::Result<float> TryGetFloat(std::string_view key, float defaultValue) const;

  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  int GetInt(std::string_view key, int defaultValue) const;
  float GetFloat(std::string_view key, float defaultValue) const;

  // A catalogue key, from the store it lives in (secure or plain) with its default.
  std::string Get(const keys::StringKey& key) const;
  int Get(const keys::IntKey& key) const;
  float Get(const keys::FloatKey& key) const;
  engine::Result<void> Set(const keys::StringKey& key, std::string_view value);
  engine::Result<void> Set(const keys::IntKey& key, int value);
  engine::Result<void> Set(const keys::FloatKey& key, float value);

  // The stored form of value text s on this device.
  std::optional<std::string> zamuljaj(std::string_view s) const;
  // The value text held in stored form s: the text, "0" for another device's entry, or an
  // error for a form that was altered.
  engine::Result<std::string> odmuljaj(std::string_view s) const;

  // The plain-store key of a secure key name.
  static std::optional<std::string> PlainKey(std::string_view key);

  // Value texts of numbers, written and read the one way the store uses.
  static std::string IntText(int value);
  static std::string FloatText(float value);
  static std::optional<int> ParseInt(std::string_view text);
  static std::optional<float> ParseFloat(std::string_view text);

  // The identifier as the store uses it, normalised.
  const std::string& DeviceId() const { return deviceId_; }
  // A device identifier made fit to follow the value after one space: surrounding blanks
  // trimmed, every inner run of blanks and control characters one "_". An identifier
  // without them is unchanged, so entries it wrote read as before.
  static std::string NormalDeviceId(std::string_view id);

 private:
  engine::Result<void> Write(std::string_view key, std::string_view valueText);
  // The value text under a secure key, or empty when the key is absent.
  engine::Result<std::optional<std::string>> Read(std::string_view key) const;

  engine::Result<void> Logged(engine::Result<void> written) const;
  template <class T>
  T OrDefault(const engine::Result<T>& read, T defaultValue) const;

  // What a key's reads already worked out: its stored name, and the text behind the stored
  // value last deciphered. Both depend only on the key, the cipher and the device, so a read
  // that finds the same stored value skips MD5 and AES.
  using Deciphered = SecureReadMemory::Deciphered;
  Deciphered* remembered(std::string_view key) const;

  engine::PreferenceStore& store_;
  std::string deviceId_;
  std::string rawDeviceId_;  // as the platform gave it
  platform::SecureStoreSettings cipher_;
  spdlog::logger* log_ = nullptr;
  mutable SecureReadMemory ownMemory_;
  SecureReadMemory* sharedMemory_ = nullptr;  // a pointer, not a default: copies stay sound
};

}  // namespace game
