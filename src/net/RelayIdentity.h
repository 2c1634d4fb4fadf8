#pragma once
// The relay's long-term identity: an Ed25519 key pair. The relay signs every welcome with
// it, binding its session key to the client's fresh key, so a client that knows the
// relay's identity key cannot be talked to by anything in the middle.
//
// The secret stays inside: it is never logged, and on disk it lives in a key file that
// only its owner may read.

#include "net/Messages.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace net {

class RelayIdentity {
 public:
  static constexpr std::size_t kSeedBytes = 32;
  static constexpr std::size_t kSecretBytes = 64;

  // A fresh random identity (the game's own relay, tests).
  RelayIdentity();
  ~RelayIdentity();
  RelayIdentity(const RelayIdentity&) = delete;
  RelayIdentity& operator=(const RelayIdentity&) = delete;

  // The identity kept in `file`, made and stored there (mode 0600) when the file does not
  // exist yet. Null, with the reason in `error`, when the file cannot be read or written or
  // does not hold a key.
  static std::unique_ptr<RelayIdentity> loadOrCreate(const std::filesystem::path& file, std::string& error);

  const PublicKey& publicKey() const { return public_; }
  // The welcome's signature over the client's key and the relay's session key.
  Signature signWelcome(const PublicKey& clientKey, const PublicKey& sessionKey) const;

 private:
  void fromSeed(const std::array<std::uint8_t, kSeedBytes>& seed);

  PublicKey public_{};
  std::array<std::uint8_t, kSecretBytes> secret_{};
};

// True when `signature` is the relay `identity`'s over this connection's keys.
bool verifyWelcome(const PublicKey& identity, const PublicKey& clientKey, const PublicKey& sessionKey,
                   const Signature& signature);

// A key as 64 lowercase hex digits, and back (nullopt unless exactly 64 hex digits).
std::string toHex(const PublicKey& key);
std::optional<PublicKey> keyFromHex(std::string_view hex);

}  // namespace net
