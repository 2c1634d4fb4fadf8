#include "net/RoomCipher.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>

namespace net {
namespace {

static_assert(kRoomKeyBytes == crypto_aead_chacha20poly1305_ietf_KEYBYTES);
static_assert(kRoomTagBytes == crypto_aead_chacha20poly1305_ietf_ABYTES);
static_assert(std::tuple_size_v<TagKey> == crypto_generichash_KEYBYTES);

using Nonce = std::array<std::uint8_t, crypto_aead_chacha20poly1305_ietf_NPUBBYTES>;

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

ActorId actorAt(Bytes entry) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(entry[i]) << (8 * i);
  return static_cast<ActorId>(v);
}

}  // namespace

RoomKey makeRoomKey() {
  if (sodium_init() < 0) std::abort();
  RoomKey key{};
  crypto_aead_chacha20poly1305_ietf_keygen(key.data());
  return key;
}

void sealRoomCall(const RoomKey& key, std::uint64_t count, Bytes plain, Buffer& out) {
  std::size_t at = out.size();
  out.resize(at + plain.size() + kRoomTagBytes);
  Nonce nonce = nonceOf(count);
  unsigned long long written = 0;
  crypto_aead_chacha20poly1305_ietf_encrypt(out.data() + at, &written, plain.data(), plain.size(), nullptr, 0,
                                            nullptr, nonce.data(), key.data());
  out.resize(at + written);
}

bool openRoomCall(const RoomKey& key, std::uint64_t count, Bytes sealed, Buffer& plain) {
  plain.clear();
  if (sealed.size() < kRoomTagBytes) return false;
  plain.resize(sealed.size() - kRoomTagBytes);
  Nonce nonce = nonceOf(count);
  unsigned long long written = 0;
  if (crypto_aead_chacha20poly1305_ietf_decrypt(plain.data(), &written, nullptr, sealed.data(), sealed.size(), nullptr,
                                                0, nonce.data(), key.data()) != 0) {
    plain.clear();
    return false;
  }
  plain.resize(written);
  return true;
}

CallDigest digestOf(std::uint64_t count, Bytes sealed) {
  CallDigest digest{};
  auto countBytes = bytesOf(count);
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, digest.size());
  crypto_generichash_update(&state, countBytes.data(), countBytes.size());
  crypto_generichash_update(&state, sealed.data(), sealed.size());
  crypto_generichash_final(&state, digest.data(), digest.size());
  return digest;
}

RoomTag tagOf(const TagKey& receiver, const CallDigest& digest) {
  RoomTag tag{};
  crypto_generichash(tag.data(), tag.size(), digest.data(), digest.size(), receiver.data(), receiver.size());
  return tag;
}

void appendTagEntry(ActorId actor, const RoomTag& tag, Buffer& out) {
  Writer w(out);
  w.i32(actor);
  w.bytes(tag);
}

RoomCallOpener::~RoomCallOpener() { sodium_memzero(key_.data(), key_.size()); }

void RoomCallOpener::setKey(const RoomKey& key) {
  key_ = key;
  hasKey_ = true;
  // A new key starts a new series of counts: what was sealed under the old one no longer opens.
  newest_.reset();
}

void RoomCallOpener::clear() {
  sodium_memzero(key_.data(), key_.size());
  hasKey_ = false;
  newest_.reset();
}

RoomCallOpener::Result RoomCallOpener::open(ActorId me, const TagKey& tags, const msg::RoomSealed& sealed,
                                            Buffer& plain) {
  plain.clear();
  if (!hasKey_) return Result::NoKey;
  const std::uint8_t* mine = nullptr;
  for (std::size_t at = 0; at + kRoomTagEntryBytes <= sealed.tags.size(); at += kRoomTagEntryBytes) {
    Bytes entry = sealed.tags.subspan(at, kRoomTagEntryBytes);
    if (actorAt(entry) == me) {
      mine = entry.data() + 4;
      break;
    }
  }
  if (mine == nullptr) return Result::NotForMe;
  RoomTag expected = tagOf(tags, digestOf(sealed.count, sealed.sealed));
  if (sodium_memcmp(expected.data(), mine, expected.size()) != 0) return Result::BadTag;
  if (newest_ && sealed.count <= *newest_) return Result::Replayed;
  if (!openRoomCall(key_, sealed.count, sealed.sealed, plain)) return Result::DoesNotOpen;
  newest_ = sealed.count;
  return Result::Opened;
}

const char* describe(RoomCallOpener::Result result) {
  switch (result) {
    case RoomCallOpener::Result::Opened: return "opened";
    case RoomCallOpener::Result::NoKey: return "no room key yet";
    case RoomCallOpener::Result::NotForMe: return "no tag for this device";
    case RoomCallOpener::Result::BadTag: return "its tag is wrong";
    case RoomCallOpener::Result::Replayed: return "its count was taken before";
    case RoomCallOpener::Result::DoesNotOpen: return "it does not open under the room key";
  }
  return "?";
}

}  // namespace net
