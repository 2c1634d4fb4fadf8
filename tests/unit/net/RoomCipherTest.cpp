#include "net/RoomCipher.h"

#include "net/Codec.h"
#include "net/SecureChannel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace net {
namespace {

// The relay and two members of one room, each member with its own session.
struct Room3 {
  KeyPair relayKeys;
  KeyPair aliceKeys;
  KeyPair malloryKeys;
  SecureChannel relayToAlice, relayToMallory, alice, mallory;
  RoomKey roomKey = makeRoomKey();
  RoomCallOpener aliceOpener, malloryOpener;
  static constexpr ActorId kAlice = 1;
  static constexpr ActorId kMallory = 2;

  Room3() {
    EXPECT_TRUE(relayToAlice.startAsRelay(relayKeys, aliceKeys.publicKey()));
    EXPECT_TRUE(relayToMallory.startAsRelay(relayKeys, malloryKeys.publicKey()));
    EXPECT_TRUE(alice.startAsClient(aliceKeys, relayKeys.publicKey()));
    EXPECT_TRUE(mallory.startAsClient(malloryKeys, relayKeys.publicKey()));
    aliceOpener.setKey(roomKey);
    malloryOpener.setKey(roomKey);
  }

  // What the relay sends for one stamped call, tagged for both members.
  Buffer delivery(std::uint64_t count, ActorId sender, std::string_view name = "sincPoints") {
    Buffer call;
    EXPECT_TRUE(encode(msg::CallDelivered{7, name, sender, 1.0, Args{10}}, call));
    Buffer plain;
    appendDelivery(call, plain);
    return packet(roomKey, count, plain, {&relayToAlice, &relayToMallory});
  }
  // Sealed under `key`, with a tag under the delivery tag key of each channel given.
  static Buffer packet(const RoomKey& key, std::uint64_t count, Bytes plain,
                       std::vector<const SecureChannel*> taggedWith) {
    Buffer sealed;
    sealRoomCall(key, count, plain, sealed);
    CallDigest digest = digestOf(key, count, sealed);
    Buffer tags;
    for (const SecureChannel* channel : taggedWith) appendTag(tagOf(channel->deliveryTagKey(), digest), tags);
    Buffer out;
    EXPECT_TRUE(encode(msg::RoomSealed{count, tags, sealed}, out));
    return out;
  }

  RoomCallOpener::Result aliceOpens(const Buffer& packet, ActorId* sender = nullptr) {
    RelayMessage m;
    EXPECT_TRUE(decode(packet, m) && std::holds_alternative<msg::RoomSealed>(m));
    if (!std::holds_alternative<msg::RoomSealed>(m)) return RoomCallOpener::Result::NoTag;
    Buffer plain;
    auto result = aliceOpener.open(alice.deliveryTagKey(), std::get<msg::RoomSealed>(m), plain);
    DeliveryReader deliveries(plain);
    RelayMessage inner;
    Bytes first;
    if (sender != nullptr && result == RoomCallOpener::Result::Opened && deliveries.next(first) &&
        decode(first, inner)) {
      *sender = std::get<msg::CallDelivered>(inner).sender;
    }
    return result;
  }
};

using Result = RoomCallOpener::Result;

TEST(RoomCipher, EachReceiverOpensTheOneCiphertextWithItsOwnTag) {
  Room3 room;
  Buffer packet = room.delivery(1, Room3::kMallory);
  ActorId sender = 0;
  EXPECT_EQ(room.aliceOpens(packet, &sender), Result::Opened);
  EXPECT_EQ(sender, Room3::kMallory);

  RelayMessage m;
  ASSERT_TRUE(decode(packet, m));
  Buffer plain;
  EXPECT_EQ(room.malloryOpener.open(room.mallory.deliveryTagKey(), std::get<msg::RoomSealed>(m), plain),
            Result::Opened);
  // The call's name is not in the clear.
  EXPECT_EQ(std::string(packet.begin(), packet.end()).find("sincPoints"), std::string::npos);
}

// A member knows the room key; what it makes or changes still does not pass another's tag.
TEST(RoomCipher, AMemberCannotForgeOrReplayACallToAnother) {
  struct Case {
    const char* what;
    std::function<Buffer(Room3&)> make;
    Result expected;
  };
  const std::vector<Case> cases = {
      {"sealed by the member under the room key, tagged with its own session's key",
       [](Room3& r) {
         Buffer plain;
         encode(msg::CallDelivered{7, "ApplyDamage", 0, 1.0, Args{40, 1001}}, plain);
         return Room3::packet(r.roomKey, 9, plain, {&r.mallory});
       },
       Result::NoTag},
      {"a real delivery with its ciphertext altered",
       [](Room3& r) {
         Buffer p = r.delivery(3, Room3::kMallory);
         p[3] ^= 1;  // after the type, the count and n
         return p;
       },
       Result::NoTag},
      {"a real delivery with its count raised",
       [](Room3& r) {
         Buffer p = r.delivery(3, Room3::kMallory);
         p[1] ^= 0x10;
         return p;
       },
       Result::NoTag},
      {"a real delivery to the member alone, its tag passed on",
       [](Room3& r) {
         Buffer plain;
         encode(msg::CallDelivered{7, "sincPoints", Room3::kAlice, 1.0, Args{1}}, plain);
         return Room3::packet(r.roomKey, 4, plain, {&r.relayToMallory});
       },
       Result::NoTag},
  };
  for (const Case& c : cases) {
    Room3 room;
    EXPECT_EQ(room.aliceOpens(c.make(room)), c.expected) << c.what;
    // An honest delivery after it still opens: nothing was spent on the forgery.
    EXPECT_EQ(room.aliceOpens(room.delivery(5, Room3::kMallory)), Result::Opened) << c.what;
  }
}

// The relay keeps a digest hash per room key; what it makes is the same as the receiver's.
// Each receiver's tag comes from its own session alone.
TEST(RoomCipher, KeptDigestHashAndTagsMatchTheReceiversOwn) {
  Room3 room;
  Buffer sealed;
  sealRoomCall(room.roomKey, 42, Bytes(reinterpret_cast<const std::uint8_t*>("a course change"), 15), sealed);
  CallDigest digest = digestOf(room.roomKey, 42, sealed);
  RoomDigest kept(room.roomKey);
  EXPECT_EQ(kept.of(42, sealed), digest);
  EXPECT_EQ(kept.of(42, sealed), digest) << "a kept hash is not used up";
  EXPECT_NE(kept.of(43, sealed), digest);
  EXPECT_NE(RoomDigest(makeRoomKey()).of(42, sealed), digest) << "another key, another digest";
  EXPECT_EQ(tagOf(room.relayToAlice.deliveryTagKey(), digest), tagOf(room.alice.deliveryTagKey(), digest));
  EXPECT_NE(tagOf(room.relayToAlice.deliveryTagKey(), digest), tagOf(room.mallory.deliveryTagKey(), digest));
  static_assert(std::tuple_size_v<RoomTag> == 8);
}

TEST(RoomCipher, EachCountIsTakenOnceAndOnlyRising) {
  Room3 room;
  Buffer first = room.delivery(10, Room3::kMallory);
  Buffer earlier = room.delivery(8, Room3::kMallory);
  Buffer later = room.delivery(12, Room3::kMallory);
  EXPECT_EQ(room.aliceOpens(first), Result::Opened);
  EXPECT_EQ(room.aliceOpens(first), Result::Replayed);
  EXPECT_EQ(room.aliceOpens(earlier), Result::Replayed);
  EXPECT_EQ(room.aliceOpens(later), Result::Opened);  // counts may skip: calls to one player
}

TEST(RoomCipher, AfterANewKeyWhatCameUnderTheOldOneNoLongerPasses) {
  Room3 room;
  Buffer old = room.delivery(7, Room3::kMallory);
  room.roomKey = makeRoomKey();
  room.aliceOpener.setKey(room.roomKey);
  EXPECT_EQ(room.aliceOpens(old), Result::NoTag);
  EXPECT_EQ(room.aliceOpens(room.delivery(2, Room3::kMallory)), Result::Opened);

  room.aliceOpener.clear();
  EXPECT_EQ(room.aliceOpens(room.delivery(3, Room3::kMallory)), Result::NoKey);
}

// Counts start again at 0 under each new key; what came under the old key, at any count,
// still fails, and each count under the new one is taken once.
TEST(RoomCipher, CountsStartAgainWithANewKeyAndNothingOldComesBack) {
  Room3 room;
  std::vector<Buffer> old;
  for (std::uint64_t count = 0; count < 4; ++count) {
    old.push_back(room.delivery(count, Room3::kMallory));
    EXPECT_EQ(room.aliceOpens(old.back()), Result::Opened) << count;
  }
  Buffer oldHigh = room.delivery(1000, Room3::kMallory);

  room.roomKey = makeRoomKey();
  room.aliceOpener.setKey(room.roomKey);
  Buffer first = room.delivery(0, Room3::kMallory);
  EXPECT_EQ(room.aliceOpens(first), Result::Opened);
  EXPECT_EQ(room.aliceOpens(first), Result::Replayed);
  for (const Buffer& packet : old) EXPECT_EQ(room.aliceOpens(packet), Result::NoTag);
  EXPECT_EQ(room.aliceOpens(oldHigh), Result::NoTag) << "a high count from the old key is no way past the new one";
  EXPECT_EQ(room.aliceOpens(room.delivery(1, Room3::kMallory)), Result::Opened);
}

// The packet for course changes to four receivers: type, a one-byte count, n and four 8-byte
// tags once, then each call with a one-byte length, its ciphertext no longer than the call.
TEST(RoomCipher, ARoomSealedBatchCostsItsCallsAByteEachPlusEightBytesAReceiver) {
  Room3 room;
  Buffer call;
  ASSERT_TRUE(encode(msg::CallDelivered{7, "startShipRotation", Room3::kMallory, 1.0,
                                        Args{Vec3{1, 2, 3}, Quat{0, 0.4F, 0, 0.9F}, Vec3{4, 5, 6}, Vec3{7, 8, 9}}},
                     call));
  for (std::size_t calls : {1, 2, 12}) {
    Buffer plain;
    for (std::size_t i = 0; i < calls; ++i) appendDelivery(call, plain);
    Buffer packet = Room3::packet(room.roomKey, 5 + calls, plain,
                                  {&room.relayToAlice, &room.relayToMallory, &room.relayToAlice, &room.relayToMallory});
    EXPECT_EQ(packet.size(), 1 + 1 + 1 + 4 * 8 + calls * (1 + call.size())) << calls;
    EXPECT_EQ(room.aliceOpens(packet), Result::Opened) << calls;
  }
}

// Several calls in one packet open once, in the order they were put in, and a change to any
// byte of the packet drops all of them: none is taken.
TEST(RoomCipher, ABatchOpensWholeInOrderOrNotAtAll) {
  Room3 room;
  Buffer plain;
  for (std::int32_t i = 0; i < 5; ++i) {
    Buffer call;
    ASSERT_TRUE(encode(msg::CallDelivered{7, "sincPoints", Room3::kMallory, 1.0, Args{i}}, call));
    appendDelivery(call, plain);
  }
  Buffer good = Room3::packet(room.roomKey, 9, plain, {&room.relayToAlice});
  for (std::size_t at = 1; at < good.size(); ++at) {
    Buffer tampered = good;
    tampered[at] ^= 0x20;
    RelayMessage m;
    if (!decode(tampered, m)) continue;  // no longer a packet at all: dropped by the codec
    Buffer opened;
    EXPECT_NE(room.aliceOpener.open(room.alice.deliveryTagKey(), std::get<msg::RoomSealed>(m), opened),
              Result::Opened)
        << "byte " << at;
    EXPECT_TRUE(opened.empty());
  }

  RelayMessage m;
  ASSERT_TRUE(decode(good, m));
  Buffer opened;
  ASSERT_EQ(room.aliceOpener.open(room.alice.deliveryTagKey(), std::get<msg::RoomSealed>(m), opened), Result::Opened);
  DeliveryReader deliveries(opened);
  std::vector<std::int32_t> points;
  for (Bytes delivery; deliveries.next(delivery);) {
    RelayMessage inner;
    ASSERT_TRUE(decode(delivery, inner));
    points.push_back(std::get<std::int32_t>(std::get<msg::CallDelivered>(inner).args[0]));
  }
  EXPECT_TRUE(deliveries.ok());
  EXPECT_EQ(points, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(room.aliceOpens(good), Result::Replayed) << "the whole batch is one count, taken once";
}

}  // namespace
}  // namespace net
