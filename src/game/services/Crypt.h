#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/Crypto.h"
#include "platform/Settings.h"

namespace game {

// The secure store's cipher: AES-256-CBC with PKCS#7 fill under the one key and vector of
// the settings (the same for every value, player and device, so equal texts give equal
// ciphertexts), plus the MD5 that hides key names. Texts are UTF-8 bytes in and out.
// Anything that cannot be deciphered gives an empty optional.
class Crypt {
 public:
  using Bytes = engine::crypto::Bytes;
  using CipherTransform = engine::crypto::AesCbcTransform;

  explicit Crypt(const platform::SecureStoreSettings& settings);

  // Text <-> Base64 of its ciphertext.
  std::optional<std::string> Encrypt(std::string_view unencrypted);
  std::optional<std::string> Decrypt(std::string_view encrypted);

  // One full pass of the cipher over the buffer.
  std::optional<Bytes> Encrypt(engine::crypto::ByteView bytes);
  std::optional<Bytes> Decrypt(engine::crypto::ByteView bytes);

  // Writes the whole buffer through the transform and closes it, which emits the final
  // block when encrypting and removes the fill when decrypting.
  static std::optional<Bytes> Transform(engine::crypto::ByteView bytes, CipherTransform& transform);

  // 32 upper-case hex digits of the MD5 of the text's bytes.
  static std::optional<std::string> GenerateMD5(std::string_view text);

 private:
  CipherTransform encryptor;
  CipherTransform decryptor;
};

}  // namespace game
