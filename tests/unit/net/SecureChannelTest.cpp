/*
 * Seals short messages on one end of a client and relay pair and opens them on the other. Each end
 * starts from its own keys and the other's public key, and messages must be opened in the order
 * they were sealed.
 */
#include "net/SecureChannel.h"

#include <gtest/gtest.h>

#include <string_view>

namespace net {
namespace {

Bytes bytesOf(std::string_view s) { return Bytes(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

struct Pair {
  KeyPair clientKeys;
  KeyPair relayKeys;
  SecureChannel client;
  SecureChannel relay;
  // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
  // does not allow.
  Pair() {
    EXPECT_TRUE(client.startAsClient(clientKeys, relayKeys.publicKey()));
    EXPECT_TRUE(relay.startAsRelay(relayKeys, clientKeys.publicKey()));
  }
};

TEST(SecureChannel, EachDirectionOpensWhatTheOtherSealed) {
  Pair p;
  Buffer sealed;
  Buffer opened;
  ASSERT_TRUE(p.client.seal(bytesOf("startShipRotation"), sealed));
  // The text has 17 characters; sealing adds a fixed overhead, and the readable word must not
  // survive in the first 17 bytes.
  EXPECT_EQ(sealed.size(), 17 + SecureChannel::kOverheadBytes);
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(sealed.data()), 17).find("Ship"), std::string_view::npos);
  ASSERT_TRUE(p.relay.open(sealed, opened));
  EXPECT_EQ(Buffer(opened), Buffer(bytesOf("startShipRotation").begin(), bytesOf("startShipRotation").end()));

  sealed.clear();
  ASSERT_TRUE(p.relay.seal(bytesOf("reply"), sealed));
  ASSERT_TRUE(p.client.open(sealed, opened));
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(opened.data()), opened.size()), "reply");
}

TEST(SecureChannel, AlteredReplayedOrReorderedMessagesDoNotOpen) {
  Pair p;
  Buffer first;
  Buffer second;
  Buffer opened;
  p.client.seal(bytesOf("one"), first);
  p.client.seal(bytesOf("two"), second);

  Buffer altered = first;
  altered[1] ^= 0x01;
  // The order of these checks matters: a refused message must not advance the receiver, so the
  // first still opens after two failures, and the second opens once its turn comes.
  EXPECT_FALSE(p.relay.open(altered, opened)) << "altered";
  EXPECT_FALSE(p.relay.open(second, opened)) << "out of order";
  EXPECT_TRUE(p.relay.open(first, opened));
  EXPECT_FALSE(p.relay.open(first, opened)) << "replayed";
  EXPECT_TRUE(p.relay.open(second, opened));
}

TEST(SecureChannel, AnotherConnectionsKeysCannotOpenIt) {
  Pair p;
  Pair other;
  Buffer sealed;
  Buffer opened;
  p.client.seal(bytesOf("secret"), sealed);
  EXPECT_FALSE(other.relay.open(sealed, opened));
  // A channel that was never started refuses both to open and to seal.
  SecureChannel notStarted;
  EXPECT_FALSE(notStarted.open(sealed, opened));
  EXPECT_FALSE(notStarted.seal(bytesOf("x"), sealed));
}

}  // namespace
}  // namespace net
