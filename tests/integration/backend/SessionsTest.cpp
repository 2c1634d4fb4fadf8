// Sign-ins that stop working after their lifetime, against the real salvo-backend on each
// store: an old session is refused as expired (after a restart too, when nothing is cached),
// and signing in again gives one that works.
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "BackendFixture.h"

namespace backend::testing {
namespace {

using ::testing::HasSubstr;

TEST_P(BackendTest, SessionsStopWorkingAfterTheirLifetimeAndASignInGivesANewOne) {
  startBackend({{"session_lifetime_seconds", 2}});
  auto alice = newPlayer("alice", "Alice");
  ASSERT_EQ(save(*alice, "W2024", 100).status, 201);
  const std::string first = alice->session();

  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  Reply late = save(*alice, "W2024", 200);
  EXPECT_EQ(late.status, 401);
  EXPECT_THAT(late.error, HasSubstr("expired"));
  // Reads that need no sign-in go on as before.
  EXPECT_EQ(rank(*alice, "W2024", "alice").body["value"], 100);

  // The store holds the time of every sign-in: a restarted node refuses the old one too.
  backend_->restart();
  auto again = newClient();
  again->setUser("alice");
  again->setSession(first);
  EXPECT_THAT(save(*again, "W2024", 200).error, HasSubstr("expired"));

  Reply signedIn = await(*again, [&](auto done) { again->authenticate("alice", "salvoPassword", done); });
  ASSERT_EQ(signedIn.status, 200) << signedIn.error;
  EXPECT_NE(again->session(), first);
  EXPECT_EQ(save(*again, "W2024", 300).status, 201);
  EXPECT_EQ(rank(*again, "W2024", "alice").body["value"], 300);

  // A session the backend never made is unknown, not expired.
  again->setSession(std::string(64, 'a'));
  Reply unknown = save(*again, "W2024", 400);
  EXPECT_EQ(unknown.status, 401);
  EXPECT_THAT(unknown.error, HasSubstr("unknown"));
}

}  // namespace
}  // namespace backend::testing
