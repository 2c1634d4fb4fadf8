#pragma once
// Secure calls sealed once for a whole room.
//
// The relay opens a secure call from its sender (SecureChannel), stamps it and encrypts the
// delivery once (ChaCha20), under the room's key and a count that only ever rises, so no
// key and count are used twice. The key is handed to each member in its own sealed channel
// and made anew whenever someone joins or leaves, so a member reads only what was sent
// while it was in the room. Every member knows the room key, so it proves nothing about who
// sealed a call; what does is the receiver's tag: 64 bits of SipHash-2-4, under a key only
// the relay and that receiver hold (from their session), over a digest of the room key, the
// count and the ciphertext. It is checked before anything is decrypted. Counts start again
// at 0 with every room key: a fresh random key makes every key and count pair new. A member
// can neither alter a delivery nor make one up in the relay's name, and a receiver takes
// each count once.

#include "net/Messages.h"
#include "net/SecureChannel.h"
#include "net/Wire.h"

#include <array>
#include <cstdint>
#include <optional>

namespace net {

// Session key of the tags on what the relay delivers to one client.
using TagKey = std::array<std::uint8_t, kTagKeyBytes>;
using RoomTag = std::array<std::uint8_t, kRoomTagBytes>;
// What each receiver's tag covers: the count and the ciphertext, bound to the room key (so
// a delivery from before the newest key no longer passes).
using CallDigest = std::array<std::uint8_t, 32>;

RoomKey makeRoomKey();

// BLAKE2b-256 of a count and a ciphertext, bound to one room key: BLAKE2b's salt and
// personal parameters hold a hash of the key, which costs no block of its own (a keyed
// BLAKE2b spends one on the key), so a course change is one block of hashing. The relay
// keeps one per room key, a receiver one for the key it holds.
class RoomDigest {
 public:
  RoomDigest() = default;
  explicit RoomDigest(const RoomKey& key);
  ~RoomDigest();
  RoomDigest(const RoomDigest&) = default;
  RoomDigest& operator=(const RoomDigest&) = default;

  CallDigest of(std::uint64_t count, Bytes sealed) const;

 private:
  alignas(64) std::array<std::uint8_t, 384> state_{};
};

// Appends the ciphertext of `plain` under `key` and `count` (each count once per key).
void sealRoomCall(const RoomKey& key, std::uint64_t count, Bytes plain, Buffer& out);
// Decrypts what sealRoomCall made. Proves nothing by itself: only after the receiver's tag.
void openRoomCall(const RoomKey& key, std::uint64_t count, Bytes sealed, Buffer& plain);
CallDigest digestOf(const RoomKey& key, std::uint64_t count, Bytes sealed);
RoomTag tagOf(const TagKey& receiver, const CallDigest& digest);
void appendTag(const RoomTag& tag, Buffer& out);

// A member's side: the room key it was last handed and the newest count it took.
class RoomCallOpener {
 public:
  enum class Result { Opened, NoKey, NoTag, Replayed };

  ~RoomCallOpener();
  void setKey(const RoomKey& key);
  void clear();
  bool hasKey() const { return hasKey_; }

  // Finds this receiver's tag and checks the count, then decrypts the call into `plain`.
  Result open(const TagKey& tags, const msg::RoomSealed& sealed, Buffer& plain);

 private:
  RoomKey key_{};
  RoomDigest digest_;
  bool hasKey_ = false;
  std::optional<std::uint64_t> newest_;
};

const char* describe(RoomCallOpener::Result result);

}  // namespace net
