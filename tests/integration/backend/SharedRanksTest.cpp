// Two backend nodes on one PostgreSQL with their ranks in a shared redis-server: what one
// node writes, the other ranks at once, ties and lowered entries included.

#include "BackendFixture.h"

namespace backend::testing {
namespace {

class SharedRanksTest : public BackendTest {};

TEST_P(SharedRanksTest, TwoNodesRankTheSameBoardsThroughRedis) {
  RedisServer redis;
  if (!redis.ready()) GTEST_SKIP() << "the shared-ranks test needs redis-server; scripts/bootstrap installs it";
  nlohmann::json shared = {{"ranks", redis.url()}};
  TempDir otherDir;
  BackendProcess nodeB(otherDir.path(), [&] {
    nlohmann::json s = testSettings(database_);
    s.merge_patch(shared);
    return s;
  }());
  startBackend(shared);  // node A

  auto alice = newPlayer("alice", "Alice");  // through node A
  ClientOptions toB;
  toB.address = nodeB.address();
  BackendClient bob(toB);
  ASSERT_EQ(await(bob, [&](auto done) { bob.createUser("bob", "pw", "", done); }).status, 201);
  await(bob, [&](auto done) { bob.insertDocument("USERDETAILS", "UserName", R"({"displayName":"Bob",})", done); });

  Reply aliceEntry = save(*alice, "W2024", 500);
  ASSERT_EQ(await(bob, [&](auto done) { bob.saveScore("W2024", "bob", 500, done); }).status, 201);
  // Equal values: alice reached 500 first, on the other node.
  Reply fromB = await(bob, [&](auto done) { bob.topRankers("W2024", 10, "USERDETAILS", "UserName", done); });
  EXPECT_EQ(standings(fromB), (std::vector<std::string>{"alice:500", "bob:500"}));
  EXPECT_EQ(fromB.body["scores"][0]["documents"][0]["json"], R"({"displayName":"Alice",})");

  // An edit on A moves alice on B; a lowered best on A is seen on B too, in the top ten B
  // read just before as well.
  await(*alice, [&](auto done) { alice->editScore(aliceEntry.body["score"]["scoreId"], 100, done); });
  Reply topOnB = await(bob, [&](auto done) { bob.topRankers("W2024", 10, "USERDETAILS", "UserName", done); });
  EXPECT_EQ(standings(topOnB), (std::vector<std::string>{"bob:500", "alice:100"}));
  Reply bobRank = await(bob, [&](auto done) { bob.userRanking("W2024", "bob", done); });
  EXPECT_EQ(bobRank.body["rank"], 1);
  Reply aliceRank = await(bob, [&](auto done) { bob.userRanking("W2024", "alice", done); });
  EXPECT_EQ(aliceRank.body["rank"], 2);
  EXPECT_EQ(aliceRank.body["value"], 100);

  // A node that starts later finds the index ready and ranks the same.
  backend_->restart();
  auto reader = newClient();
  EXPECT_EQ(standings(top(*reader, "W2024")), (std::vector<std::string>{"bob:500", "alice:100"}));

  // Redis lost everything: the next node to start fills it again from PostgreSQL.
  redis.flushAll();
  backend_->restart();
  reader = newClient();
  EXPECT_EQ(standings(top(*reader, "W2024")), (std::vector<std::string>{"bob:500", "alice:100"}));
  BackendClient fromNodeB(toB);
  EXPECT_EQ(await(fromNodeB, [&](auto done) { fromNodeB.userRanking("W2024", "alice", done); }).body["rank"], 2);
  ASSERT_EQ(await(fromNodeB, [&](auto done) { fromNodeB.authenticate("bob", "pw", done); }).status, 200);
  ASSERT_EQ(await(fromNodeB, [&](auto done) { fromNodeB.saveScore("W2024", "bob", 50, done); }).status, 201);
  EXPECT_EQ(standings(top(*reader, "W2024")), (std::vector<std::string>{"bob:500", "alice:100"}));

  // Redis forgot its scripts (a restart without persistence does): they are sent again.
  redis.flushScripts();
  ASSERT_EQ(await(fromNodeB, [&](auto done) { fromNodeB.saveScore("W2024", "bob", 900, done); }).status, 201);
  EXPECT_EQ(standings(top(*reader, "W2024")), (std::vector<std::string>{"bob:900", "alice:100"}));
  EXPECT_EQ(await(fromNodeB, [&](auto done) { fromNodeB.userRanking("W2024", "alice", done); }).body["rank"], 2);
}

INSTANTIATE_TEST_SUITE_P(Postgres, SharedRanksTest, ::testing::Values(Store::Postgres), storeName);

}  // namespace
}  // namespace backend::testing
