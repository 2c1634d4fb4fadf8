/*
 * Derives an Ed25519 key pair from a 32-byte seed, keeps that seed on disk as one line of hex, and
 * signs or checks the message that ties a welcome to its two keys. Only the seed is stored;
 * loadOrCreate derives the pair from it at each load, so the public key stays the same across
 * restarts. signWelcome and verifyWelcome build their message with the same helper, so both sides
 * agree on it byte for byte. libsodium must be initialised before use: the constructor does it for
 * identities, and verifyWelcome does it for callers that hold none.
 */
#include "net/RelayIdentity.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace net {
namespace {

// libsodium reads and writes these arrays through bare pointers, so an array shorter than it
// expects would be overrun. A mismatch stops the build instead.
static_assert(RelayIdentity::kSeedBytes == crypto_sign_SEEDBYTES);
static_assert(RelayIdentity::kSecretBytes == crypto_sign_SECRETKEYBYTES);
static_assert(kPublicKeyBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(kSignatureBytes == crypto_sign_BYTES);

// What a welcome's signature covers: a label, so it can stand for nothing else, and the
// two keys of this one connection.
constexpr std::string_view kWelcomeLabel = "salvo relay welcome";

// The label takes bytes 0 to 18, the client's key 19 to 50 and the session key 51 to 82. Every
// part has a fixed length, so no separators are needed, but the order matters: swapped keys make a
// different message and the signature fails.
std::array<std::uint8_t, kWelcomeLabel.size() + 2 * kPublicKeyBytes> welcomeBytes(const PublicKey& clientKey,
                                                                                   const PublicKey& sessionKey) {
  std::array<std::uint8_t, kWelcomeLabel.size() + 2 * kPublicKeyBytes> out{};
  auto at = std::copy(kWelcomeLabel.begin(), kWelcomeLabel.end(), out.begin());
  at = std::copy(clientKey.begin(), clientKey.end(), at);
  std::copy(sessionKey.begin(), sessionKey.end(), at);
  return out;
}

// sodium_init returns 1 when it has already run, so calling this again is harmless; only a
// negative result means the library cannot be used.
void ensureSodium() {
  if (sodium_init() < 0) std::abort();
}

template <std::size_t N>
std::string hexOf(const std::array<std::uint8_t, N>& bytes) {
  std::string out(2 * N, '0');
  // sodium_bin2hex also writes a closing zero, hence the size plus one: it lands on the string's
  // own terminator.
  sodium_bin2hex(out.data(), out.size() + 1, bytes.data(), N);
  return out;
}

template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> bytesOfHex(std::string_view hex) {
  std::array<std::uint8_t, N> out{};
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, sodium_hex2bin stops at the first character that is no hex digit without
  // calling it an error, so the length and the end are checked as well. For 32 bytes exactly 64
  // digits pass; a line that still carries a carriage return has 65 characters and is refused.
  if (hex.size() != 2 * N ||
      sodium_hex2bin(out.data(), N, hex.data(), hex.size(), nullptr, &length, &end) != 0 || length != N ||
      end != hex.data() + hex.size()) {
    return std::nullopt;
  }
  return out;
}

}  // namespace

RelayIdentity::RelayIdentity() {
  ensureSodium();
  crypto_sign_keypair(public_.data(), secret_.data());
}

RelayIdentity::~RelayIdentity() { sodium_memzero(secret_.data(), secret_.size()); }

void RelayIdentity::fromSeed(const std::array<std::uint8_t, kSeedBytes>& seed) {
  crypto_sign_seed_keypair(public_.data(), secret_.data(), seed.data());
}

// The random pair the constructor makes is only a placeholder, overwritten by fromSeed at the end.
// If exists() fails it yields false and the creating branch runs, where O_EXCL keeps a file that
// is there after all from being overwritten.
std::unique_ptr<RelayIdentity> RelayIdentity::loadOrCreate(const std::filesystem::path& file, std::string& error) {
  auto identity = std::make_unique<RelayIdentity>();
  std::array<std::uint8_t, kSeedBytes> seed{};
  std::error_code fsError;
  if (std::filesystem::exists(file, fsError)) {
    std::ifstream in(file);
    std::string text;
    if (!in || !std::getline(in, text)) {
      error = "cannot read the key file " + file.string();
      return nullptr;
    }
    auto parsed = bytesOfHex<kSeedBytes>(text);
    // Wiped before the result is looked at, so this copy goes whether or not the text parsed.
    sodium_memzero(text.data(), text.size());
    if (!parsed) {
      error = "the key file " + file.string() + " does not hold a key (64 hex digits)";
      return nullptr;
    }
    seed = *parsed;
    sodium_memzero(parsed->data(), parsed->size());
  } else {
    randombytes_buf(seed.data(), seed.size());
    // A failure here is not reported by itself: the open below then fails, and that gives the
    // error.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), fsError);
    // Only its owner may read it, from the moment it exists.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    std::string text = hexOf(seed) + "\n";
    // A short write counts as a failure too: all 65 bytes, 64 digits and the newline, must go out.
    bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (fd >= 0) ::close(fd);
    sodium_memzero(text.data(), text.size());
    if (!written) {
      error = "cannot write the key file " + file.string();
      return nullptr;
    }
  }
  identity->fromSeed(seed);
  sodium_memzero(seed.data(), seed.size());
  return identity;
}

Signature RelayIdentity::signWelcome(const PublicKey& clientKey, const PublicKey& sessionKey) const {
  Signature signature{};
  auto message = welcomeBytes(clientKey, sessionKey);
  crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), secret_.data());
  return signature;
}

bool verifyWelcome(const PublicKey& identity, const PublicKey& clientKey, const PublicKey& sessionKey,
                   const Signature& signature) {
  ensureSodium();
  auto message = welcomeBytes(clientKey, sessionKey);
  // libsodium returns 0 for a valid signature and -1 otherwise, hence the comparison.
  return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), identity.data()) == 0;
}

std::string toHex(const PublicKey& key) { return hexOf(key); }

// Uppercase digits are accepted as well, though toHex writes lowercase.
std::optional<PublicKey> keyFromHex(std::string_view hex) { return bytesOfHex<kPublicKeyBytes>(hex); }

}  // namespace net
