#include "game/services/SecureStore.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "game/services/Crypt.h"

namespace game {

namespace {

engine::Error altered(std::string_view key, std::string_view why) {
  return {"the secure entry \"" + std::string(key) + "\" was altered outside the game and cannot be read: " +
          std::string(why)};
}

engine::Error notA(std::string_view key, std::string_view what) {
  return {"the secure entry \"" + std::string(key) + "\" holds no " + std::string(what) +
          " (it was written as another type, or altered outside the game)"};
}

}  // namespace

SecureStore::SecureStore(engine::PreferenceStore& store, std::string deviceId, platform::SecureStoreSettings cipher,
                         spdlog::logger& log)
    : store_(store), deviceId_(NormalDeviceId(deviceId)), rawDeviceId_(std::move(deviceId)), cipher_(cipher), log_(&log) {}

std::string SecureStore::NormalDeviceId(std::string_view id) {
  const auto blank = [](unsigned char c) { return c <= ' ' || c == 0x7F; };
  while (!id.empty() && blank(static_cast<unsigned char>(id.front()))) id.remove_prefix(1);
  while (!id.empty() && blank(static_cast<unsigned char>(id.back()))) id.remove_suffix(1);
  std::string out;
  for (char c : id) {
    if (!blank(static_cast<unsigned char>(c))) {
      out += c;
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  return out;
}

template <class T>
T SecureStore::OrDefault(const engine::Result<T>& read, T defaultValue) const {
  if (read) return read.value();
  log_->error("secure store: {}; using the default", read.error().message);
  return defaultValue;
}

engine::Result<void> SecureStore::Logged(engine::Result<void> written) const {
  if (!written) log_->error("secure store: {}", written.error().message);
  return written;
}

std::optional<std::string> SecureStore::PlainKey(std::string_view key) { return Crypt::GenerateMD5(key); }

std::string SecureStore::IntText(int value) { return std::to_string(value); }

std::string SecureStore::FloatText(float value) {
  // General form, 7 significant digits, trailing zeros dropped: printf's "%.7G" without
  // its dependence on the locale.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
  std::string out(text, written.ptr);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

std::optional<int> SecureStore::ParseInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<float> SecureStore::ParseFloat(std::string_view text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::string> SecureStore::zamuljaj(std::string_view s) const {
  std::string plaintext(s);
  plaintext += ' ';
  plaintext += deviceId_;
  return Crypt(cipher_).Encrypt(plaintext);
}

engine::Result<std::string> SecureStore::odmuljaj(std::string_view s) const {
  const auto cipher = engine::crypto::base64Decode(s);
  if (!cipher) return engine::Error{"not Base64"};
  const auto plain = Crypt(cipher_).Decrypt(*cipher);
  if (!plain) return engine::Error{"does not decipher with the secure store's key"};

  const std::string_view text(reinterpret_cast<const char*>(plain->data()), plain->size());
  const auto space = text.find(' ');
  if (space == std::string_view::npos) return engine::Error{"holds no device identifier"};
  // The second piece of the text split at every space; or, for an entry written before the
  // identifier was normalised, everything after the value.
  const auto second = text.substr(space + 1, text.find(' ', space + 1) - (space + 1));
  if (second != deviceId_ && text.substr(space + 1) != rawDeviceId_) return std::string("0");
  return std::string(text.substr(0, space));
}

engine::Result<void> SecureStore::Write(std::string_view key, std::string_view valueText) {
  const auto storedKey = PlainKey(key);
  const auto storedValue = zamuljaj(valueText);
  if (!storedKey || !storedValue) {
    return Logged(engine::Error{"cannot encipher the secure entry \"" + std::string(key) + "\" (OpenSSL refused MD5 or AES)"});
  }
  return Logged(store_.setString(*storedKey, *storedValue));
}

SecureStore& SecureStore::rememberIn(SecureReadMemory& memory) {
  sharedMemory_ = &memory;
  return *this;
}

SecureStore::Deciphered* SecureStore::remembered(std::string_view key) const {
  SecureReadMemory& m = sharedMemory_ ? *sharedMemory_ : ownMemory_;
  if (m.deviceId != deviceId_ || m.cipher.key != cipher_.key || m.cipher.iv != cipher_.iv) {
    m.entries.clear();
    m.deviceId = deviceId_;
    m.cipher = cipher_;
  }
  auto it = m.entries.find(key);
  if (it != m.entries.end()) return &it->second;
  auto storedKey = PlainKey(key);
  if (!storedKey) return nullptr;
  return &m.entries.emplace(std::string(key), Deciphered{std::move(*storedKey), {}, {}}).first->second;
}

engine::Result<std::optional<std::string>> SecureStore::Read(std::string_view key) const {
  Deciphered* known = remembered(key);
  if (!known) return engine::Error{"cannot find the secure entry \"" + std::string(key) + "\" (OpenSSL refused MD5)"};
  auto found = store_.find(known->storedKey);
  if (!found) return found.error();
  if (!found.value()) return std::optional<std::string>();
  const auto* stored = std::get_if<std::string>(&*found.value());
  if (!stored) return altered(key, "holds a number, not text");
  if (known->text && known->storedValue == *stored) return known->text;
  auto text = odmuljaj(*stored);
  if (!text) return altered(key, text.error().message);
  known->storedValue = *stored;
  known->text = std::move(text).value();
  return known->text;
}

engine::Result<void> SecureStore::SetString(std::string_view key, std::string_view value) { return Write(key, value); }
engine::Result<void> SecureStore::SetInt(std::string_view key, int value) { return Write(key, IntText(value)); }
engine::Result<void> SecureStore::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    return Logged(engine::Error{"the secure entry \"" + std::string(key) +
                                "\" cannot hold a float that is not a number (NaN or an infinity)"});
  }
  return Write(key, FloatText(value));
}

engine::Result<std::string> SecureStore::TryGetString(std::string_view key, std::string_view defaultValue) const {
  auto text = Read(key);
  if (!text) return text.error();
  return text.value() ? *text.value() : std::string(defaultValue);
}

engine::Result<int> SecureStore::TryGetInt(std::string_view key, int defaultValue) const {
  const auto text = Read(key);
  if (!text) return text.error();
  if (!text.value()) return defaultValue;
  const auto value = ParseInt(*text.value());
  if (!value) return notA(key, "integer");
  return *value;
}

engine::Result<float> SecureStore::TryGetFloat(std::string_view key, float defaultValue) const {
  const auto text = Read(key);
  if (!text) return text.error();
  if (!text.value()) return defaultValue;
  const auto value = ParseFloat(*text.value());
  if (!value) return notA(key, "number");
  return *value;
}

std::string SecureStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return OrDefault(TryGetString(key, defaultValue), std::string(defaultValue));
}
int SecureStore::GetInt(std::string_view key, int defaultValue) const {
  return OrDefault(TryGetInt(key, defaultValue), defaultValue);
}
float SecureStore::GetFloat(std::string_view key, float defaultValue) const {
  return OrDefault(TryGetFloat(key, defaultValue), defaultValue);
}

std::string SecureStore::Get(const keys::StringKey& key) const {
  if (key.store == keys::Store::Plain) return store_.getString(key.name, key.defaultValue);
  return GetString(key.name, key.defaultValue);
}
int SecureStore::Get(const keys::IntKey& key) const {
  if (key.store == keys::Store::Plain) return store_.getInt(key.name, key.defaultValue);
  return GetInt(key.name, key.defaultValue);
}
float SecureStore::Get(const keys::FloatKey& key) const {
  if (key.store == keys::Store::Plain) return store_.getFloat(key.name, key.defaultValue);
  return GetFloat(key.name, key.defaultValue);
}

engine::Result<void> SecureStore::Set(const keys::StringKey& key, std::string_view value) {
  if (key.store == keys::Store::Plain) return Logged(store_.setString(key.name, value));
  return SetString(key.name, value);
}
engine::Result<void> SecureStore::Set(const keys::IntKey& key, int value) {
  if (key.store == keys::Store::Plain) return Logged(store_.setInt(key.name, value));
  return SetInt(key.name, value);
}
engine::Result<void> SecureStore::Set(const keys::FloatKey& key, float value) {
  if (key.store == keys::Store::Plain) return Logged(store_.setFloat(key.name, value));
  return SetFloat(key.name, value);
}

}  // namespace game
