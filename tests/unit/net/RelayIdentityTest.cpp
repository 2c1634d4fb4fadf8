// The welcome's signature binds the relay's identity to the keys of one connection, so a
// relay in the middle can pass on neither its own keys nor another connection's welcome.

#include "net/RelayIdentity.h"
#include "net/SecureChannel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace net {
namespace {

// Varies one part of a valid welcome at a time, so that a failure points to the part that
// verifyWelcome did not bind.
TEST(RelayIdentity, AWelcomeVerifiesOnlyForItsOwnConnectionAndRelay) {
  RelayIdentity relay;
  RelayIdentity middle;
  KeyPair client;
  KeyPair middleClient;
  KeyPair session;
  KeyPair middleSession;
  Signature signature = relay.signWelcome(client.publicKey(), session.publicKey());
  Signature tampered = signature;
  // One flipped bit is enough to make a signature invalid.
  tampered[5] ^= 1;
  struct Case {
    const char* what;
    const PublicKey& identity;
    const PublicKey& clientKey;
    const PublicKey& sessionKey;
    const Signature& signature;
    bool valid;
  };
  // Has to stay a plain array: the members are references, and brace initialization keeps
  // temporaries such as the signWelcome results alive as long as the array. Copied into a vector,
  // they would dangle. The third and fourth cases carry a signature over the same keys; only the
  // client key it is checked against differs.
  const Case cases[] = {
      {"the relay's own welcome", relay.publicKey(), client.publicKey(), session.publicKey(), signature, true},
      {"the session key swapped by a middle", relay.publicKey(), client.publicKey(), middleSession.publicKey(),
       signature, false},
      {"a welcome made for the middle's own connection", relay.publicKey(), middleClient.publicKey(),
       session.publicKey(), relay.signWelcome(middleClient.publicKey(), session.publicKey()), true},
      {"...passed on to the client", relay.publicKey(), client.publicKey(), session.publicKey(),
       relay.signWelcome(middleClient.publicKey(), session.publicKey()), false},
      {"the middle signing as itself", relay.publicKey(), client.publicKey(), middleSession.publicKey(),
       middle.signWelcome(client.publicKey(), middleSession.publicKey()), false},
      {"an altered signature", relay.publicKey(), client.publicKey(), session.publicKey(), tampered, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(verifyWelcome(c.identity, c.clientKey, c.sessionKey, c.signature), c.valid) << c.what;
  }
}

TEST(RelayIdentity, TheKeyFileIsKeptAndABadOneIsRefused) {
  // mkdtemp writes the final name over the X's, so this must be a writable array.
  char name[] = "/tmp/salvo-identity-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  std::filesystem::path dir = name;
  std::string error;
  auto made = RelayIdentity::loadOrCreate(dir / "relay.key", error);
  ASSERT_NE(made, nullptr) << error;
  // The first call found no file and made one; this one must read the same key back, or the relay
  // would change identity on a restart.
  auto again = RelayIdentity::loadOrCreate(dir / "relay.key", error);
  ASSERT_NE(again, nullptr) << error;
  EXPECT_EQ(made->publicKey(), again->publicKey());

  std::ifstream in(dir / "relay.key");
  std::string stored;
  std::getline(in, stored);
  EXPECT_NE(stored, toHex(made->publicKey())) << "the file holds the secret seed, not the public key";

  // The unnamed stream closes at the end of this statement, so the text is on file before
  // loadOrCreate reads it.
  std::ofstream(dir / "bad.key") << "not a key\n";
  EXPECT_EQ(RelayIdentity::loadOrCreate(dir / "bad.key", error), nullptr);
  EXPECT_NE(error.find("does not hold a key"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace net
