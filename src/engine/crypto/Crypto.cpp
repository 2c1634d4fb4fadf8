/*
 * Converts bytes to hex and Base64 text and back, and wraps OpenSSL for MD5 and AES-256-CBC. The
 * decoders check their text and give an empty optional rather than a partial result. An
 * AesCbcTransform owns one cipher context, which its constructor prepares and each run resets, so
 * runs on the same object must not overlap; the one-off functions make a temporary transform for a
 * single run.
 */
#include "engine/crypto/Crypto.h"

#include <openssl/evp.h>

#include <climits>

namespace engine::crypto {

namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value is the place in the alphabet: 'A' is 0, 'a' is 26, '/' is 63. The fill sign is not in
// it and gives -1.
int base64Digit(char c) {
  const auto at = kBase64Alphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> md5Hex(ByteView bytes) {
  std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) {
    return std::nullopt;
  }
  return hexEncode(ByteView(digest.data(), length));
}

std::string hexEncode(ByteView bytes) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    // High half first: 0x3F becomes "3F".
    hex.push_back(digits[byte >> 4]);
    hex.push_back(digits[byte & 0x0F]);
  }
  return hex;
}

std::optional<Bytes> hexDecode(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  Bytes bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexDigit(hex[i]);
    const int low = hexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // "2f" gives 2 << 4 | 15, which is 47.
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return bytes;
}

std::string base64Encode(ByteView bytes) {
  // OpenSSL counts in int and the text is a third longer than the input, hence the limit.
  // Oversized input gives the same empty text as empty input.
  if (bytes.empty() || bytes.size() > INT_MAX / 4 * 3) return {};
  // EVP_EncodeBlock writes no line breaks, and a NUL after the text.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                      static_cast<int>(bytes.size()));
  // Cuts off the NUL: 10 bytes need a buffer of 17 and leave 16 characters.
  text.resize(written < 0 ? 0 : static_cast<std::size_t>(written));
  return text;
}

std::optional<Bytes> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0 || text.size() > INT_MAX) return std::nullopt;
  if (text.empty()) return Bytes{};

  // OpenSSL's decoder forgives whitespace and odd fill; an entry that needs forgiving
  // was not written by us, so check the exact form first.
  std::size_t fill = 0;
  // The text has at least four characters here, so looking at the last two is in range.
  if (text.back() == '=') fill = text[text.size() - 2] == '=' ? 2 : 1;
  const std::string_view digits = text.substr(0, text.size() - fill);
  int last = 0;
  for (const char c : digits) {
    last = base64Digit(c);
    if (last < 0) return std::nullopt;
  }
  // Fill leaves unused low bits in the last digit, two for one sign and four for two, and they
  // must be zero. "QQ==" passes because Q is 16; "QR==" fails because R is 17.
  if (fill == 1 && (last & 0x03) != 0) return std::nullopt;
  if (fill == 2 && (last & 0x0F) != 0) return std::nullopt;

  Bytes bytes(text.size() / 4 * 3);
  const int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                      static_cast<int>(text.size()));
  if (written < 0 || static_cast<std::size_t>(written) != bytes.size()) return std::nullopt;
  // EVP_DecodeBlock counts fill as zero bytes, so "QQ==" decodes to three bytes, of which two are
  // dropped.
  bytes.resize(bytes.size() - fill);
  return bytes;
}

void AesCbcTransform::ContextFree::operator()(evp_cipher_ctx_st* context) const {
  EVP_CIPHER_CTX_free(context);
}

AesCbcTransform::AesCbcTransform(const AesKey& key, const AesIv& iv, CipherDirection direction)
    : context_(EVP_CIPHER_CTX_new()), key_(key), iv_(iv), direction_(direction) {
  // The cipher is looked up once here; each run only resets the key and vector.
  if (context_ && EVP_CipherInit_ex(context_.get(), EVP_aes_256_cbc(), nullptr, key_.data(), iv_.data(),
                                    direction_ == CipherDirection::Encrypt ? 1 : 0) != 1) {
    // A null context marks the failed setup, and run then returns an empty optional.
    context_.reset();
  }
}

AesCbcTransform::~AesCbcTransform() = default;
// The source of a move is left with a null context, so its run fails until it is assigned a new
// transform.
AesCbcTransform::AesCbcTransform(AesCbcTransform&&) noexcept = default;
AesCbcTransform& AesCbcTransform::operator=(AesCbcTransform&&) noexcept = default;

std::optional<Bytes> AesCbcTransform::run(ByteView input) {
  if (!context_ || input.size() > INT_MAX - EVP_MAX_BLOCK_LENGTH) return std::nullopt;
  EVP_CIPHER_CTX* context = context_.get();
  // The null cipher and -1 keep the algorithm and direction already set. Giving the vector again
  // stops the chaining state of the previous run from carrying over.
  if (EVP_CipherInit_ex(context, nullptr, nullptr, key_.data(), iv_.data(), -1) != 1) return std::nullopt;

  // Encryption adds 1 to 16 bytes of fill, so 16 bytes in give 32 out; the spare block makes room
  // for that.
  Bytes output(input.size() + EVP_MAX_BLOCK_LENGTH);
  int written = 0;
  if (EVP_CipherUpdate(context, output.data(), &written, input.data(), static_cast<int>(input.size())) != 1) {
    return std::nullopt;
  }
  int closing = 0;
  // Writes the last block after what the update produced. When decrypting, this is where a bad
  // fill or a partial block is detected.
  if (EVP_CipherFinal_ex(context, output.data() + written, &closing) != 1) return std::nullopt;
  output.resize(static_cast<std::size_t>(written + closing));
  return output;
}

std::optional<Bytes> aes256CbcEncrypt(ByteView plain, const AesKey& key, const AesIv& iv) {
  return AesCbcTransform(key, iv, CipherDirection::Encrypt).run(plain);
}

std::optional<Bytes> aes256CbcDecrypt(ByteView cipher, const AesKey& key, const AesIv& iv) {
  return AesCbcTransform(key, iv, CipherDirection::Decrypt).run(cipher);
}

}  // namespace engine::crypto
