// The relay's identity against the real process: kept in its key file across restarts,
// pinned by clients from a setting or from the first meeting, and a relay with another key
// refused with a reason the player can read.

#include "integration/net/RelayProcess.h"
#include "net/KnownRelays.h"
#include "net/RelayIdentity.h"
#include "sim/net/EventHelpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace net {
namespace {

using testing::eventsOf;
using testing::hasEvent;
using testing::LoopbackDevices;
using testing::RelayProcess;

struct RelayKeyPinning : ::testing::Test {
  std::filesystem::path dir;
  LoopbackDevices devices;

  void SetUp() override {
    char name[] = "/tmp/salvo-pinning-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Connects with `options` and waits for the lobby or a failure; the failure's reason, or
  // "" when the client got in.
  std::string connect(const RelayProcess& relay, ClientOptions options) {
    std::size_t c = devices.add(relay.address(), "FreeForAll2.2", std::move(options));
    devices.waitUntil([&] { return devices[c].inLobby() || hasEvent<event::FailedToConnect>(devices.events(c)); });
    auto failures = eventsOf<event::FailedToConnect>(devices.events(c));
    if (devices[c].inLobby()) return "";
    return failures.empty() ? "timed out" : failures[0].reason;
  }
};

TEST_F(RelayKeyPinning, TheRelayKeepsItsKeyAndAPinnedClientRefusesAnyOther) {
  std::filesystem::path keyFile = dir / "keys" / "relay.key";
  {
    RelayProcess first({"--key-file", keyFile.string()});
    ASSERT_NE(first.port(), 0);
  }
  ASSERT_TRUE(std::filesystem::exists(keyFile)) << "made on first start";
  struct stat info {};
  ASSERT_EQ(stat(keyFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U) << "only its owner may read the secret";
  std::string error;
  auto identity = RelayIdentity::loadOrCreate(keyFile, error);
  ASSERT_NE(identity, nullptr) << error;

  RelayProcess relay({"--key-file", keyFile.string()});
  EXPECT_EQ(connect(relay, ClientOptions{.relayKey = identity->publicKey()}), "") << "the same key after a restart";

  RelayIdentity other;
  std::string reason = connect(relay, ClientOptions{.relayKey = other.publicKey()});
  EXPECT_NE(reason.find("key differs"), std::string::npos) << reason;
}

TEST_F(RelayKeyPinning, ARelayIsTrustedOnFirstUseAndHeldToThatKey) {
  std::filesystem::path known = dir / "known_relays";
  RelayProcess relay;
  ASSERT_NE(relay.port(), 0);
  EXPECT_EQ(connect(relay, ClientOptions{.knownRelays = known}), "");
  ASSERT_TRUE(KnownRelays(known).find(relay.address())) << "remembered by its address";
  EXPECT_EQ(connect(relay, ClientOptions{.knownRelays = known}), "") << "the same relay again";

  // Another relay (another key) answering at an address met before is refused.
  RelayIdentity other;
  std::filesystem::path forged = dir / "forged";
  ASSERT_TRUE(KnownRelays(forged).remember(relay.address(), other.publicKey()));
  std::string reason = connect(relay, ClientOptions{.knownRelays = forged});
  EXPECT_NE(reason.find("its key has changed"), std::string::npos) << reason;
  EXPECT_NE(reason.find(forged.string()), std::string::npos) << "says where the key is kept";
}

}  // namespace
}  // namespace net
