/*
 * Encrypts a call once for a whole room and lets each receiver check it with a tag of its own. To
 * send, sealRoomCall makes the ciphertext, a RoomDigest hashes it with its count, and tagOf and
 * appendTag then run for each receiver. RoomCallOpener::open computes the same digest and tag and
 * decrypts only after they match, because the cipher alone would not notice altered bytes. The
 * caller supplies the count and must never repeat it under one key: two calls on the same key
 * stream would give away the XOR of their contents.
 */
#include "net/RoomCipher.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace net {
namespace {

// libsodium takes these as bare pointers, so a wrong size would make it read or write past an
// array.
static_assert(kRoomKeyBytes == crypto_stream_chacha20_ietf_KEYBYTES);
static_assert(std::tuple_size_v<TagKey> == crypto_shorthash_siphash24_KEYBYTES);
static_assert(kRoomTagBytes == crypto_shorthash_siphash24_BYTES);

using Nonce = std::array<std::uint8_t, crypto_stream_chacha20_ietf_NONCEBYTES>;

// The count goes in the first 8 of the 12 bytes, lowest byte first, and the last 4 stay zero: 258
// becomes 2, 1, 0 and so on. Shifting gives the same bytes on any processor, which sender and
// receiver depend on.
Nonce nonceOf(std::uint64_t count) {
  Nonce n{};
  for (std::size_t i = 0; i < 8; ++i) n[i] = static_cast<std::uint8_t>(count >> (8 * i));
  return n;
}

std::array<std::uint8_t, 8> bytesOf(std::uint64_t count) {
  std::array<std::uint8_t, 8> b{};
  for (std::size_t i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(count >> (8 * i));
  return b;
}

}  // namespace

RoomKey makeRoomKey() {
  if (sodium_init() < 0) std::abort();
  RoomKey key{};
  randombytes_buf(key.data(), key.size());
  return key;
}

// Whatever `out` already holds stays in front: with 10 bytes there and a call of 40, it ends at
// 50. The resize may move the buffer, so `plain` must not point into `out`.
void sealRoomCall(const RoomKey& key, std::uint64_t count, Bytes plain, Buffer& out) {
  std::size_t at = out.size();
  out.resize(at + plain.size());
  Nonce nonce = nonceOf(count);
  crypto_stream_chacha20_ietf_xor(out.data() + at, plain.data(), plain.size(), nonce.data(), key.data());
}

// XOR with the same key stream undoes the sealing. Unlike sealRoomCall this replaces the contents
// of `plain`, which must not be the storage behind `sealed`.
void openRoomCall(const RoomKey& key, std::uint64_t count, Bytes sealed, Buffer& plain) {
  plain.resize(sealed.size());
  Nonce nonce = nonceOf(count);
  crypto_stream_chacha20_ietf_xor(plain.data(), sealed.data(), sealed.size(), nonce.data(), key.data());
}

RoomDigest::RoomDigest(const RoomKey& key) {
  static_assert(sizeof(crypto_generichash_blake2b_state) <= std::tuple_size_v<decltype(state_)>);
  static_assert(alignof(crypto_generichash_blake2b_state) <= 64);
  static_assert(crypto_generichash_blake2b_SALTBYTES + crypto_generichash_blake2b_PERSONALBYTES == 32);
  // The key's hash is split in two: the first 16 bytes become the salt and the other 16 the
  // personal parameter.
  std::array<std::uint8_t, 32> id{};
  crypto_generichash_blake2b(id.data(), id.size(), key.data(), key.size(), nullptr, 0);
  crypto_generichash_blake2b_init_salt_personal(reinterpret_cast<crypto_generichash_blake2b_state*>(state_.data()),
                                                nullptr, 0, std::tuple_size_v<CallDigest>, id.data(),
                                                id.data() + crypto_generichash_blake2b_SALTBYTES);
  sodium_memzero(id.data(), id.size());
}

// The state is derived from the room key, so it is wiped like the key.
RoomDigest::~RoomDigest() { sodium_memzero(state_.data(), state_.size()); }

// Hashes on a copy, so the prepared state serves any number of calls. The count always takes 8
// bytes, so it cannot be confused with the start of the ciphertext. It needs a digest built from a
// key; a default one has no prepared state, which is why open looks at hasKey_ first.
CallDigest RoomDigest::of(std::uint64_t count, Bytes sealed) const {
  alignas(64) crypto_generichash_blake2b_state state;
  std::memcpy(&state, state_.data(), sizeof state);
  auto countBytes = bytesOf(count);
  crypto_generichash_blake2b_update(&state, countBytes.data(), countBytes.size());
  crypto_generichash_blake2b_update(&state, sealed.data(), sealed.size());
  CallDigest digest{};
  crypto_generichash_blake2b_final(&state, digest.data(), digest.size());
  return digest;
}

// Prepares the state anew each time; for many calls under one key, keep a RoomDigest.
CallDigest digestOf(const RoomKey& key, std::uint64_t count, Bytes sealed) { return RoomDigest(key).of(count, sealed); }

// SipHash-2-4: a keyed function made for short inputs, a few dozen nanoseconds for the
// digest where keyed BLAKE2b takes two blocks of hashing.
RoomTag tagOf(const TagKey& receiver, const CallDigest& digest) {
  RoomTag tag{};
  crypto_shorthash_siphash24(tag.data(), digest.data(), digest.size(), receiver.data());
  return tag;
}

// Tags lie end to end with nothing to say whose each one is, so a receiver looks through them all.
void appendTag(const RoomTag& tag, Buffer& out) { out.insert(out.end(), tag.begin(), tag.end()); }

RoomCallOpener::~RoomCallOpener() { sodium_memzero(key_.data(), key_.size()); }

void RoomCallOpener::setKey(const RoomKey& key) {
  key_ = key;
  digest_ = RoomDigest(key);
  hasKey_ = true;
  // A new key starts a new series of counts: what was tagged under the old one no longer passes.
  newest_.reset();
}

void RoomCallOpener::clear() {
  sodium_memzero(key_.data(), key_.size());
  digest_ = RoomDigest();
  hasKey_ = false;
  newest_.reset();
}

RoomCallOpener::Result RoomCallOpener::open(const TagKey& tags, const msg::RoomSealed& sealed, Buffer& plain) {
  // Emptied first, so any refusal leaves no text of an earlier call behind.
  plain.clear();
  if (!hasKey_) return Result::NoKey;
  const RoomTag expected = tagOf(tags, digest_.of(sealed.count, sealed.sealed));
  bool mine = false;
  // Every tag is compared in constant time and the loop does not stop at a match, so timing does
  // not show which one fitted. Leftover bytes too short for a tag are ignored, and an empty list
  // ends as NoTag.
  for (std::size_t at = 0; at + kRoomTagBytes <= sealed.tags.size(); at += kRoomTagBytes) {
    mine |= sodium_memcmp(expected.data(), sealed.tags.data() + at, kRoomTagBytes) == 0;
  }
  if (!mine) return Result::NoTag;
  // Gaps are fine but going back is not: after 5, count 7 opens and a late 6 is refused. The first
  // call under a key passes with any count, 0 included.
  if (newest_ && sealed.count <= *newest_) return Result::Replayed;
  openRoomCall(key_, sealed.count, sealed.sealed, plain);
  // Moved only once the tag has proved right, so a made-up call with a huge count cannot shut out
  // the real ones after it.
  newest_ = sealed.count;
  return Result::Opened;
}

const char* describe(RoomCallOpener::Result result) {
  switch (result) {
    case RoomCallOpener::Result::Opened: return "opened";
    case RoomCallOpener::Result::NoKey: return "no room key yet";
    case RoomCallOpener::Result::NoTag: return "no tag of this device's is right";
    case RoomCallOpener::Result::Replayed: return "its count was taken before";
  }
  return "?";
}

}  // namespace net
