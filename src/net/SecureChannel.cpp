/*
 * Wraps libsodium's key exchange and ChaCha20-Poly1305 so that two ends can seal messages to each
 * other. A start call turns one side's key pair and the peer's public key into the two direction
 * keys and the tag key, and zeroes both counters. After that `seal` and `open` each advance a
 * counter of their own, and the nonce is built from it, so the two ends must process messages in
 * the same order.
 */
#include "net/SecureChannel.h"

#include <sodium.h>

#include <cstdlib>

namespace net {
namespace {

static_assert(KeyPair::kSecretBytes == crypto_kx_SECRETKEYBYTES);
static_assert(kPublicKeyBytes == crypto_kx_PUBLICKEYBYTES);
static_assert(crypto_kx_SESSIONKEYBYTES == crypto_aead_chacha20poly1305_ietf_KEYBYTES);
static_assert(SecureChannel::kOverheadBytes == crypto_aead_chacha20poly1305_ietf_ABYTES);

using Nonce = std::array<std::uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES>;

// The counter goes into the first 8 bytes, low byte first, and the rest stay zero: 258 gives 2, 1,
// 0, 0 and so on. Both ends must build it alike, or nothing opens.
Nonce nonceOf(std::uint64_t counter) {
  Nonce n{};
  for (std::size_t i = 0; i < 8; ++i) n[i] = static_cast<std::uint8_t>(counter >> (8 * i));
  return n;
}

void ensureSodium() {
  // sodium_init is idempotent and thread-safe; without it no key can be made safely.
  if (sodium_init() < 0) std::abort();
}

using Key = std::array<std::uint8_t, 32>;

// Subkey 2: the 16-byte SipHash key of protocol 5's tags (subkey 1 was protocol 4's key).
std::array<std::uint8_t, kTagKeyBytes> deliveryTagKeyOf(const Key& relayToClient) {
  static_assert(kTagKeyBytes >= crypto_kdf_BYTES_MIN);
  std::array<std::uint8_t, kTagKeyBytes> tagKey{};
  crypto_kdf_derive_from_key(tagKey.data(), tagKey.size(), 2, "salvotag", relayToClient.data());
  return tagKey;
}

}  // namespace

KeyPair::KeyPair() {
  ensureSodium();
  crypto_kx_keypair(public_.data(), secret_.data());
}

KeyPair::~KeyPair() { sodium_memzero(secret_.data(), secret_.size()); }

SecureChannel::~SecureChannel() {
  sodium_memzero(receiveKey_.data(), receiveKey_.size());
  sodium_memzero(sendKey_.data(), sendKey_.size());
  sodium_memzero(deliveryTagKey_.data(), deliveryTagKey_.size());
}

bool SecureChannel::startAsClient(const KeyPair& mine, const PublicKey& relayKey) {
  ready_ = crypto_kx_client_session_keys(receiveKey_.data(), sendKey_.data(), mine.public_.data(),
                                         mine.secret_.data(), relayKey.data()) == 0;
  // The client's receive key is the relay's send key, so this matches what `startAsRelay` derives
  // from its `sendKey_`.
  deliveryTagKey_ = deliveryTagKeyOf(receiveKey_);
  // Counting from zero again repeats nonces, so a restart needs session keys that have not sealed
  // anything yet.
  sent_ = received_ = 0;
  return ready_;
}

bool SecureChannel::startAsRelay(const KeyPair& mine, const PublicKey& clientKey) {
  ready_ = crypto_kx_server_session_keys(receiveKey_.data(), sendKey_.data(), mine.public_.data(),
                                         mine.secret_.data(), clientKey.data()) == 0;
  deliveryTagKey_ = deliveryTagKeyOf(sendKey_);
  sent_ = received_ = 0;
  return ready_;
}

bool SecureChannel::seal(Bytes plain, Buffer& out) {
  if (!ready_) return false;
  std::size_t at = out.size();
  // Growing `out` may move its storage, so `plain` must not point into it. Ten bytes of plain text
  // add 26.
  out.resize(at + plain.size() + kOverheadBytes);
  Nonce nonce = nonceOf(sent_);
  unsigned long long written = 0;
  crypto_aead_chacha20poly1305_ietf_encrypt(out.data() + at, &written, plain.data(), plain.size(), nullptr, 0,
                                            nullptr, nonce.data(), sendKey_.data());
  out.resize(at + written);
  ++sent_;
  return true;
}

bool SecureChannel::open(Bytes sealed, Buffer& plain) {
  plain.clear();
  if (!ready_ || sealed.size() < kOverheadBytes) return false;
  plain.resize(sealed.size() - kOverheadBytes);
  Nonce nonce = nonceOf(received_);
  unsigned long long written = 0;
  if (crypto_aead_chacha20poly1305_ietf_decrypt(plain.data(), &written, nullptr, sealed.data(), sealed.size(),
                                                nullptr, 0, nonce.data(), receiveKey_.data()) != 0) {
    // On failure the caller gets an empty buffer, and `received_` stays put, so the message
    // expected next can still open.
    plain.clear();
    return false;
  }
  plain.resize(written);
  ++received_;
  return true;
}

}  // namespace net
