#include "game/services/Crypt.h"

namespace game {

using engine::crypto::CipherDirection;

Crypt::Crypt(const platform::SecureStoreSettings& settings)
    : encryptor(settings.key, settings.iv, CipherDirection::Encrypt),
      decryptor(settings.key, settings.iv, CipherDirection::Decrypt) {}

std::optional<std::string> Crypt::Encrypt(std::string_view unencrypted) {
  const auto cipher = Encrypt(engine::crypto::asBytes(unencrypted));
  if (!cipher) return std::nullopt;
  return engine::crypto::base64Encode(*cipher);
}

std::optional<std::string> Crypt::Decrypt(std::string_view encrypted) {
  const auto cipher = engine::crypto::base64Decode(encrypted);
  if (!cipher) return std::nullopt;
  const auto plain = Decrypt(*cipher);
  if (!plain) return std::nullopt;
  return engine::crypto::asText(*plain);
}

std::optional<Crypt::Bytes> Crypt::Encrypt(engine::crypto::ByteView bytes) { return Transform(bytes, encryptor); }

std::optional<Crypt::Bytes> Crypt::Decrypt(engine::crypto::ByteView bytes) { return Transform(bytes, decryptor); }

std::optional<Crypt::Bytes> Crypt::Transform(engine::crypto::ByteView bytes, CipherTransform& transform) {
  return transform.run(bytes);
}

std::optional<std::string> Crypt::GenerateMD5(std::string_view text) { return engine::crypto::md5Hex(text); }

}  // namespace game
