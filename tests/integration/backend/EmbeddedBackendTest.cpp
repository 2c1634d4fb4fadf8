// The backend a game runs inside its own process when no backend is named: loopback only,
// its file in the data directory, and what it stored is there at the next start.

#include "BackendHarness.h"
#include "backend/server/EmbeddedBackend.h"

namespace backend::testing {
namespace {

// The first backend lives only in the inner block, so it is destroyed before the second one starts
// on the same directory. The account and score found afterwards must then come from the file. The
// TempDir is declared outside the block because it has to outlive both.
TEST(EmbeddedBackend, ServesOnLoopbackFromTheDataDirectoryAndKeepsAccounts) {
  TempDir data;
  std::string session;
  {
    // Port 0 lets the system pick a free port, so the client has to take its address from the
    // started backend.
    auto embedded = EmbeddedBackend::start(data.path(), 0);
    ASSERT_TRUE(embedded) << embedded.failure().message;
    EXPECT_EQ(embedded.value()->address().rfind("127.0.0.1:", 0), 0u);
    BackendClient client({.address = embedded.value()->address()});
    Reply made = await(client, [&](auto done) { client.createUser("player", "pw", "", done); });
    ASSERT_EQ(made.status, 201) << made.error;
    ASSERT_EQ(await(client, [&](auto done) { client.saveScore("W2024", "player", 75, done); }).status, 201);
  }
  EXPECT_TRUE(fs::exists(data.path() / "backend.db"));

  auto again = EmbeddedBackend::start(data.path(), 0);
  ASSERT_TRUE(again);
  BackendClient client({.address = again.value()->address()});
  EXPECT_EQ(await(client, [&](auto done) { client.authenticate("player", "pw", done); }).status, 200);
  EXPECT_EQ(await(client, [&](auto done) { client.userRanking("W2024", "player", done); }).body["value"], 75);
}

TEST(EmbeddedBackend, NeitherPasswordsNorSessionsAreStoredInTheClear) {
  TempDir data;
  std::string session;
  {
    auto embedded = EmbeddedBackend::start(data.path(), 0);
    ASSERT_TRUE(embedded);
    BackendClient client({.address = embedded.value()->address()});
    Reply made = await(client, [&](auto done) { client.createUser("player", "Tr3asure-Map", "", done); });
    ASSERT_EQ(made.status, 201);
    session = made.body["sessionId"];
  }
  std::string stored;
  // With write-ahead logging, SQLite can hold recent rows in the -wal file until a checkpoint, so
  // both are searched. A file that is absent adds nothing to the text.
  for (const char* name : {"backend.db", "backend.db-wal"}) {
    std::ifstream in(data.path() / name, std::ios::binary);
    stored.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // This match shows that the bytes read do hold the stored password hash. Without it, the two
  // checks for absence below would also pass on files that were never read.
  EXPECT_NE(stored.find("$argon2id$"), std::string::npos);
  EXPECT_EQ(stored.find("Tr3asure-Map"), std::string::npos);
  EXPECT_EQ(stored.find(session), std::string::npos);
}

TEST(EmbeddedBackend, AClientNeverWaitsForAnAbsentBackend) {
  // Nothing listens on the port: the call returns at once and the reply says so later.
  BackendClient client({.address = "127.0.0.1:" + std::to_string(freePort()), .timeoutSeconds = 1.0});
  auto before = std::chrono::steady_clock::now();
  std::optional<Reply> got;
  client.versionFile([&got](const Reply& r) { got = r; });
  // The bound is far below the one-second timeout, so a call that blocked until the timeout would
  // fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(50));
  EXPECT_FALSE(got);  // handlers run only inside poll()
  while (!got) {
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FALSE(got->ok);
  EXPECT_EQ(got->status, 0);
  EXPECT_NE(got->error.find("cannot reach the backend"), std::string::npos);
}

TEST(EmbeddedBackend, ABackendThatNeverAnswersTimesOut) {
  // A socket that takes connections and says nothing.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  // The port stays zero from the initialisation, so bind picks a free one and getsockname writes
  // it back into the same structure.
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Nothing ever calls accept: the kernel completes connections from the backlog, so the client
  // connects and then waits for an answer.
  ASSERT_EQ(listen(fd, 8), 0);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  BackendClient client({.address = "127.0.0.1:" + std::to_string(ntohs(a.sin_port)), .timeoutSeconds = 0.5});
  auto before = std::chrono::steady_clock::now();
  Reply r = await(client, [&](auto done) { client.versionFile(done); });
  auto waited = std::chrono::steady_clock::now() - before;
  // The socket stays open until the wait is over, since closing it sooner would end the connection
  // before the timeout could.
  close(fd);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 0);
  // The lower bound, 100 ms under the timeout of 0.5 s, tells a real wait from a connection
  // refused at once.
  EXPECT_GE(waited, std::chrono::milliseconds(400));
  EXPECT_LT(waited, std::chrono::seconds(3));
}

}  // namespace
}  // namespace backend::testing
