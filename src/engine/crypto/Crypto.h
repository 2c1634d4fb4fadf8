#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct evp_cipher_ctx_st;

// The standard primitives the game's stores are built from: MD5, AES-256-CBC with PKCS#7
// fill, Base64 and hex text. Every call that can fail says so with an empty optional.
namespace engine::crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;
using AesKey = std::array<std::uint8_t, 32>;
using AesIv = std::array<std::uint8_t, 16>;

// The bytes of a text as they are (UTF-8 stays UTF-8).
inline ByteView asBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string asText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// MD5 digest as 32 upper-case hex digits, two per byte in byte order. Empty optional only
// when the system's OpenSSL refuses MD5.
std::optional<std::string> md5Hex(ByteView bytes);
inline std::optional<std::string> md5Hex(std::string_view text) { return md5Hex(asBytes(text)); }

// Upper-case hex, two digits per byte.
std::string hexEncode(ByteView bytes);
// Either case; an odd length or a non-hex digit is an error.
std::optional<Bytes> hexDecode(std::string_view hex);

// Standard Base64 (RFC 4648 alphabet, "=" fill, no line breaks).
std::string base64Encode(ByteView bytes);
// Strict: accepts exactly what base64Encode writes, nothing else (no whitespace, no
// missing fill, no stray bits in the last digit).
std::optional<Bytes> base64Decode(std::string_view text);

enum class CipherDirection { Encrypt, Decrypt };

// One AES-256-CBC transform with PKCS#7 fill, made once from a key and a vector and run any
// number of times; every run starts afresh from the vector, so equal inputs give equal
// outputs. Decryption fails on a length that is not whole blocks or on a bad fill.
class AesCbcTransform {
 public:
  AesCbcTransform(const AesKey& key, const AesIv& iv, CipherDirection direction);
  ~AesCbcTransform();
  AesCbcTransform(AesCbcTransform&&) noexcept;
  AesCbcTransform& operator=(AesCbcTransform&&) noexcept;

  CipherDirection direction() const { return direction_; }

  // The whole buffer through the cipher, final block included.
  std::optional<Bytes> run(ByteView input);

 private:
  struct ContextFree {
    void operator()(evp_cipher_ctx_st* context) const;
  };
  std::unique_ptr<evp_cipher_ctx_st, ContextFree> context_;
  AesKey key_{};
  AesIv iv_{};
  CipherDirection direction_ = CipherDirection::Encrypt;
};

// One-off passes for callers that do not keep a transform.
std::optional<Bytes> aes256CbcEncrypt(ByteView plain, const AesKey& key, const AesIv& iv);
std::optional<Bytes> aes256CbcDecrypt(ByteView cipher, const AesKey& key, const AesIv& iv);

}  // namespace engine::crypto
