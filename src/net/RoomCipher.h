#pragma once
// Secure calls sealed once for a whole room.
//
// The relay opens a secure call from its sender (SecureChannel), stamps it and seals the
// delivery once, under the room's key and a count that only ever rises. The key is handed
// to each member in its own sealed channel and made anew whenever someone joins or leaves,
// so a member reads only what was sent while it was in the room. Every member knows the
// room key, so the room key alone proves nothing about who sealed a call; what does is the
// receiver's tag: a MAC, under a key only the relay and that receiver hold (from their
// session), over a digest of the count and the ciphertext. A member can neither alter a
// delivery nor make one up in the relay's name, and a receiver takes each count once.

#include "net/Messages.h"
#include "net/Wire.h"

#include <array>
#include <cstdint>
#include <optional>

namespace net {

// Session key of the tags on what the relay delivers to one client.
using TagKey = std::array<std::uint8_t, 32>;
using RoomTag = std::array<std::uint8_t, kRoomTagBytes>;
// What each receiver's tag covers: the count and the ciphertext.
using CallDigest = std::array<std::uint8_t, 32>;

RoomKey makeRoomKey();

// Appends the ciphertext of `plain` under `key` and `count` (each count once per key).
void sealRoomCall(const RoomKey& key, std::uint64_t count, Bytes plain, Buffer& out);
// Opens what sealRoomCall made; false when it does not authenticate under `key` and `count`.
bool openRoomCall(const RoomKey& key, std::uint64_t count, Bytes sealed, Buffer& plain);
CallDigest digestOf(std::uint64_t count, Bytes sealed);
RoomTag tagOf(const TagKey& receiver, const CallDigest& digest);
// Appends one tag entry (actor, tag) for a receiver.
void appendTagEntry(ActorId actor, const RoomTag& tag, Buffer& out);

// A member's side: the room key it was last handed and the newest count it took.
class RoomCallOpener {
 public:
  enum class Result { Opened, NoKey, NotForMe, BadTag, Replayed, DoesNotOpen };

  ~RoomCallOpener();
  void setKey(const RoomKey& key);
  void clear();
  bool hasKey() const { return hasKey_; }

  // Checks this receiver's tag and the count, then opens the call into `plain`.
  Result open(ActorId me, const TagKey& tags, const msg::RoomSealed& sealed, Buffer& plain);

 private:
  RoomKey key_{};
  bool hasKey_ = false;
  std::optional<std::uint64_t> newest_;
};

const char* describe(RoomCallOpener::Result result);

}  // namespace net
