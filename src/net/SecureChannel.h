#pragma once
// Encryption between one client and the relay: its secure calls on the way in, the room
// keys the relay hands it (RoomCipher), and the key of the tags on its room deliveries.
//
// At connect each side sends a fresh public key (crypto_kx); both derive a pair of session
// keys, one per direction. A sealed message is the ChaCha20-Poly1305 (IETF) ciphertext of
// one whole encoded message. Nonces are not sent: each direction counts its sealed
// messages, which the one reliable ordered channel delivers exactly once and in order, so a
// replayed, dropped, reordered or altered message fails to open.

#include "net/Messages.h"
#include "net/Wire.h"

#include <array>
#include <cstdint>

namespace net {

inline constexpr std::size_t kTagKeyBytes = 16;

class KeyPair {
 public:
  static constexpr std::size_t kSecretBytes = 32;

  // A fresh random key pair.
  KeyPair();
  ~KeyPair();
  KeyPair(const KeyPair&) = delete;
  KeyPair& operator=(const KeyPair&) = delete;

  const PublicKey& publicKey() const { return public_; }

 private:
  friend class SecureChannel;
  PublicKey public_{};
  std::array<std::uint8_t, kSecretBytes> secret_{};
};

class SecureChannel {
 public:
  static constexpr std::size_t kOverheadBytes = 16;  // the authentication tag

  SecureChannel() = default;
  ~SecureChannel();
  SecureChannel(const SecureChannel&) = delete;
  SecureChannel& operator=(const SecureChannel&) = delete;

  // Derive the session keys; false (channel not ready) when the peer's key is unusable.
  bool startAsClient(const KeyPair& mine, const PublicKey& relayKey);
  bool startAsRelay(const KeyPair& mine, const PublicKey& clientKey);
  bool ready() const { return ready_; }
  // The key of the tags on the room's secure calls the relay delivers over this connection
  // (see RoomCipher): derived from the relay-to-client key, so only these two ends hold it.
  const std::array<std::uint8_t, kTagKeyBytes>& deliveryTagKey() const { return deliveryTagKey_; }

  // Appends the ciphertext of `plain` to `out`.
  bool seal(Bytes plain, Buffer& out);
  // Writes the opened message into `plain` (cleared first); false when it does not
  // authenticate as the next message from the peer.
  bool open(Bytes sealed, Buffer& plain);

 private:
  using Key = std::array<std::uint8_t, 32>;
  Key receiveKey_{};
  Key sendKey_{};
  std::array<std::uint8_t, kTagKeyBytes> deliveryTagKey_{};
  std::uint64_t sent_ = 0;
  std::uint64_t received_ = 0;
  bool ready_ = false;
};

}  // namespace net
