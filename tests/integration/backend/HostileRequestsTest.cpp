// Requests a genuine game never sends, against the real backend: each is refused with a
// clear status and leaves nothing stored.

#include <httplib.h>

#include "BackendFixture.h"
#include "backend/common/Signature.h"

namespace backend::testing {
namespace {

// Wall-clock time in whole seconds since the epoch, the form in which requests are signed. Tests
// add a skew to it to date a request in the past or the future.
std::int64_t unixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Each refused row changes one thing: the first two have a wrong secret or key at the right time,
// the next two have the right credentials at a wrong time. The last row shows that a small clock
// difference is still accepted, so the time check is not simply refusing every skew.
TEST_P(BackendTest, UnsignedBadlySignedAndStaleRequestsAreRefused) {
  startBackend();
  struct Case {
    const char* what;
    Credentials credentials;
    std::int64_t skewSeconds;
    int status;
  };
  const Credentials right = defaultCredentials();
  const Case cases[] = {
      {"another secret", {right.apiKey, std::string(64, 'a')}, 0, 401},
      {"another key", {std::string(64, 'b'), right.secretKey}, 0, 401},
      {"ten minutes old", right, -600, 401},
      {"ten minutes ahead", right, 600, 401},
      {"a minute off", right, 60, 201},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The client signs with the time this function gives, so a skew of -600 makes a request that
    // is correctly signed but dated ten minutes ago. The skew is captured by value, so the
    // function does not depend on the loop variable.
    auto client = newClient({.credentials = c.credentials, .unixNow = [s = c.skewSeconds] { return unixNow() + s; }});
    // Every case gets a name of its own, user0 to user4, so the sign-in below cannot be answered
    // by an account from another case.
    std::string name = "user" + std::to_string(n++);
    EXPECT_EQ(await(*client, [&](auto done) { client->createUser(name, "pw", "", done); }).status, c.status);
    // Only the accepted request made an account.
    auto honest = newClient();
    // The sign-in uses correct credentials and time, so a 401 here is about the missing account
    // and not about the signature.
    EXPECT_EQ(await(*honest, [&](auto done) { honest->authenticate(name, "pw", done); }).status,
              c.status == 201 ? 200 : 401);
  }

  // A signature over another body, and a request without any of the headers.
  httplib::Client raw("127.0.0.1", backend_->port());
  // The time is read once and used in both the header and the signature. Two readings could fall
  // in different seconds, and the request would then be refused for the wrong reason.
  std::int64_t now = unixNow();
  const std::string body = R"({"name":"mallory","password":"pw"})";
  // Key, time, method and path all match what is sent. Only the body differs: the signature covers
  // "{}" while the request carries mallory's JSON.
  httplib::Headers headers = {{kKeyHeader, right.apiKey}, {kTimeHeader, std::to_string(now)},
                              {kSignatureHeader, signRequest(right.secretKey, "POST", "/v1/users", now, "{}")}};
  EXPECT_EQ(raw.Post("/v1/users", headers, body, "application/json")->status, 401);
  EXPECT_EQ(raw.Post("/v1/users", body, "application/json")->status, 401);
  auto honest = newClient();
  EXPECT_EQ(await(*honest, [&](auto done) { honest->authenticate("mallory", "pw", done); }).status, 401);
}

// Two mismatches are tried: a client that names a user other than the session's owner, and a
// client with matching user and session that reaches for another user's entry or document. Both
// give 403, while a missing or unknown session gives 401.
TEST_P(BackendTest, ASessionActsOnlyForItsOwnUser) {
  startBackend();
  auto alice = newPlayer("alice", "Alice");
  auto mallory = newPlayer("mallory", "Mallory");
  Reply aliceScore = save(*alice, "W2024", 100);
  Reply aliceDocs = top(*alice, "W2024");
  // The document id is read from the board, which returns each ranked user's documents, so alice
  // needs a score before it can be found.
  const std::string aliceDoc = aliceDocs.body["scores"][0]["documents"][0]["docId"];

  // Mallory's session, naming alice: refused before anything is read.
  auto impostor = newClient();
  // User and session are set separately, which lets one client send alice's name with mallory's
  // session.
  impostor->setUser("alice");
  impostor->setSession(mallory->session());
  EXPECT_EQ(save(*impostor, "W2024", 99999).status, 403);
  EXPECT_EQ(await(*impostor, [&](auto done) { impostor->editScore(aliceScore.body["score"]["scoreId"], 1, done); }).status, 403);
  EXPECT_EQ(await(*impostor, [&](auto done) { impostor->readSlot("MojaStatistika", done); }).status, 403);
  // Her own user, acting on alice's things.
  EXPECT_EQ(await(*mallory, [&](auto done) { mallory->saveScore("W2024", "alice", 99999, done); }).status, 403);
  EXPECT_EQ(await(*mallory, [&](auto done) { mallory->editScore(aliceScore.body["score"]["scoreId"], 1, done); }).status, 403);
  EXPECT_EQ(await(*mallory, [&](auto done) { mallory->updateDocument("USERDETAILS", "UserName", aliceDoc, R"({"displayName":"pwned",})", done); }).status, 403);
  // No session, and a made-up one.
  auto nobody = newClient();
  nobody->setUser("alice");
  EXPECT_EQ(save(*nobody, "W2024", 5).status, 401);
  nobody->setSession(std::string(64, '0'));
  EXPECT_EQ(save(*nobody, "W2024", 5).status, 401);

  // The statuses alone would not show that nothing was written. Alice must still stand at 100, not
  // 99999 or 1, and her name document must be unchanged.
  Reply after = top(*alice, "W2024");
  EXPECT_EQ(standings(after), std::vector<std::string>{"alice:100"});
  EXPECT_EQ(after.body["scores"][0]["documents"][0]["json"], R"({"displayName":"Alice",})");
}

TEST_P(BackendTest, SqlAndMarkupInNamesAndDocumentsAreKeptAsData) {
  startBackend();
  auto client = newClient();
  // Names that try to change the SQL or a path are refused as names.
  for (const char* name : {"x'; DROP TABLE users; --", "a\" OR \"1\"=\"1", "../../etc", "<b>bold</b>"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(await(*client, [&](auto done) { client->createUser(name, "pw", "", done); }).status, 400);
  }
  // The display name is the content of a document and not an identifier, so text of the kind
  // refused above as a user name is accepted here.
  auto player = newPlayer("player", "Robert'); DROP TABLE scores;-- <script>alert(1)</script>");
  EXPECT_EQ(save(*player, "W2024'--", 1).status, 400);
  EXPECT_EQ(await(*player, [&](auto done) { player->topRankers("W2024", 10, "USERDETAILS' OR 1=1", "UserName", done); }).status, 400);
  ASSERT_EQ(save(*player, "W2024", 42).status, 201);

  // The hostile display name comes back byte for byte, and every table still works.
  Reply board = top(*player, "W2024");
  ASSERT_TRUE(board.ok) << board.error;
  const std::string hostile = "Robert'); DROP TABLE scores;-- <script>alert(1)</script>";
  // The expected text ends in ",}", which is not valid JSON. Equality therefore shows that the
  // document comes back as the text that was stored, not parsed and written out again.
  EXPECT_EQ(board.body["scores"][0]["documents"][0]["json"], "{\"displayName\":" + nlohmann::json(hostile).dump() + ",}");
  EXPECT_EQ(standings(board), std::vector<std::string>{"player:42"});
  EXPECT_EQ(await(*client, [&](auto done) { client->authenticate("player", "salvoPassword", done); }).status, 200);
}

TEST_P(BackendTest, OversizedRequestsAndFieldsAreRefusedWith413) {
  startBackend();
  auto player = newPlayer("player", "Player");
  // A document past the document limit, a name past the name limit, a body past the body limit.
  std::string bigDoc = "{\"displayName\":\"" + std::string(20000, 'x') + "\"}";
  EXPECT_EQ(await(*player, [&](auto done) { player->insertDocument("USERDETAILS", "UserName", bigDoc, done); }).status, 413);
  EXPECT_EQ(await(*player, [&](auto done) { player->createUser(std::string(65, 'n'), "pw", "", done); }).status, 413);
  EXPECT_EQ(await(*player, [&](auto done) { player->commitSlot("slot", "d", 1, std::string(400 * 1024, 'z'), done); }).status, 413);
  // These are 501 copies of one event, a batch that is large in count rather than in text.
  std::vector<AnalyticsEventData> flood(501, {"Event", {}});
  EXPECT_EQ(await(*player, [&](auto done) { player->sendAnalytics("d", flood, done); }).status, 413);

  // The player needs a score to appear on the board, because the documents are read back through
  // the board entry.
  save(*player, "W2024", 1);
  Reply after = top(*player, "W2024");
  ASSERT_EQ(after.body["scores"].size(), 1u);
  EXPECT_EQ(after.body["scores"][0]["documents"].size(), 1u);  // only the name document
  EXPECT_EQ(await(*player, [&](auto done) { player->readSlot("slot", done); }).body["exists"], false);
}

TEST_P(BackendTest, AFloodingClientIsToldToWait) {
  // The small limits let a short loop use up the burst: 10 requests at once, then 5 more for each
  // second that passes.
  startBackend({{"rate_limit", {{"requests_per_second", 5}, {"burst", 10}}}});
  auto client = newClient();
  int refused = 0, answered = 0;
  std::string retryAfter;
  httplib::Client raw("127.0.0.1", backend_->port());
  for (int i = 0; i < 40; ++i) {
    auto r = raw.Get("/version.txt");
    ASSERT_TRUE(r);
    if (r->status == 429) {
      ++refused;
      retryAfter = r->get_header_value("Retry-After");
    } else {
      ++answered;
    }
  }
  // The burst alone answers 10. The upper bound leaves room for refilling while the loop runs: one
  // second adds 5, which gives 15.
  EXPECT_GE(answered, 10);
  EXPECT_LE(answered, 15);
  EXPECT_EQ(refused, 40 - answered);
  // Had no request been refused, the text would still be empty and stoi would throw, which also
  // fails the test.
  EXPECT_GE(std::stoi(retryAfter), 1);
  // The operator's health check is never limited.
  EXPECT_EQ(raw.Get("/healthz")->status, 200);
  // The bucket fills again.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  // At 5 per second, 1.2 seconds bring back about 6 requests, and one is enough here.
  EXPECT_EQ(raw.Get("/version.txt")->status, 200);
}

}  // namespace
}  // namespace backend::testing
