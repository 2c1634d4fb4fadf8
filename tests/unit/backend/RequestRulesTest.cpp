// The small rules requests pass through: signatures, the rate limit, lenient documents,
// escaping on the page, and the settings file.

#include <gtest/gtest.h>

#include "backend/common/Signature.h"
#include "backend/server/BackendSettings.h"
#include "backend/server/LeaderboardPage.h"
#include "backend/server/LenientJson.h"
#include "backend/server/RateLimiter.h"

namespace backend {
namespace {

// Signs one request, then changes one part at a time. Each change alone must break the match, so a
// part left out of the signature would show up under its own name.
TEST(Signature, CoversMethodTargetTimeAndBody) {
  const std::string secret = "s3cret";
  const std::string good = signRequest(secret, "POST", "/v1/scores", 1700000000, "{\"value\":5}");
  EXPECT_EQ(good.size(), 64u);
  EXPECT_TRUE(signatureMatches(secret, "POST", "/v1/scores", 1700000000, "{\"value\":5}", good));
  struct Change {
    const char* what;
    std::string secret, method, target;
    std::int64_t time;
    std::string body;
  };
  const Change changes[] = {
      {"secret", "other", "POST", "/v1/scores", 1700000000, "{\"value\":5}"},
      {"method", secret, "PUT", "/v1/scores", 1700000000, "{\"value\":5}"},
      {"target", secret, "POST", "/v1/scores?x=1", 1700000000, "{\"value\":5}"},
      {"time", secret, "POST", "/v1/scores", 1700000001, "{\"value\":5}"},
      {"body", secret, "POST", "/v1/scores", 1700000000, "{\"value\":6}"},
  };
  for (const Change& c : changes)
    EXPECT_FALSE(signatureMatches(c.secret, c.method, c.target, c.time, c.body, good)) << c.what;
  // A correct but shortened signature must fail too, which rules out comparing only as many
  // characters as were given.
  EXPECT_FALSE(signatureMatches(secret, "POST", "/v1/scores", 1700000000, "{\"value\":5}", good.substr(0, 63)));
}

// The time is passed in, so the test moves the clock without sleeping. admit returns 0 when the
// request may pass, otherwise the seconds to wait.
TEST(RateLimiter, ABurstThenTheSteadyRatePerClient) {
  RateLimiter limiter({.perSecond = 2.0, .burst = 3.0});
  auto t = RateLimiter::Clock::now();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.admit("a", t), 0);
  // At 2 per second the next place is free after 0.5 s, but the answer is in whole seconds and
  // rounds up to 1.
  EXPECT_EQ(limiter.admit("a", t), 1);  // empty: wait a second
  EXPECT_EQ(limiter.admit("b", t), 0);  // another client has its own bucket
  // Half a second at 2 per second earns exactly one request. It is admitted, so the refusal above
  // cost nothing, and the next one at the same instant is refused.
  EXPECT_EQ(limiter.admit("a", t + std::chrono::milliseconds(500)), 0);
  EXPECT_GT(limiter.admit("a", t + std::chrono::milliseconds(500)), 0);
  // With both settings at zero the limiter is off and doesn't refuse everything.
  RateLimiter off({.perSecond = 0.0, .burst = 0.0});
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(off.admit("a", t), 0);
}

TEST(LenientJson, ForgivesOnlyCommasBeforeAClosingBracket) {
  EXPECT_EQ(parseLenientJson(R"({"displayName":"Ann",})")["displayName"], "Ann");
  EXPECT_EQ(parseLenientJson(R"({"a":[1,2,],})")["a"].size(), 2u);
  EXPECT_EQ(parseLenientJson(R"({"displayName":"a,}"})")["displayName"], "a,}");  // inside a string: kept
  // The escaped quote doesn't end the string, so the comma after it must stay, while the one after
  // the real closing quote goes. Losing track of the backslash would change the player's text.
  EXPECT_EQ(parseLenientJson(R"({"q":"say \",}\"",})")["q"], "say \",}\"");
  // Bad input gives a discarded value rather than an exception. A comma needs a value before it,
  // and a doubled comma is not forgiven.
  for (const char* bad : {"", "{", "{,}", "not json", R"({"a":1,,})"}) EXPECT_TRUE(parseLenientJson(bad).is_discarded()) << bad;
}

TEST(LeaderboardPage, PlayersTextIsNeverMarkup) {
  EXPECT_EQ(escapeHtml(R"(<b>"Tom" & 'Jerry'</b>)"), "&lt;b&gt;&quot;Tom&quot; &amp; &#39;Jerry&#39;&lt;/b&gt;");
  // The name tries to close its table cell and open a script.
  std::string page = renderLeaderboardPage({{"yearly", "2024", "W2024", {{1, "</td><script>x()</script>", 5}}}});
  EXPECT_EQ(page.find("<script>x()"), std::string::npos);
  // Without this check, a page that left the name out altogether would pass.
  EXPECT_NE(page.find("&lt;/td&gt;&lt;script&gt;x()&lt;/script&gt;"), std::string::npos);
}

TEST(BackendSettings, DefaultsAndErrorsThatNameTheKey) {
  auto defaults = parseBackendSettings("{}", "backend.json");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults.value().versionFile, "2.0");
  EXPECT_EQ(defaults.value().credentials.apiKey.size(), 64u);
  EXPECT_EQ(defaults.value().credentials.secretKey.size(), 64u);
  EXPECT_EQ(defaults.value().sessionLifetimeSeconds, 30 * 24 * 3600);
  // Nested objects may be given in part, as rate_limit is here with burst alone. Port 0 is
  // accepted, while 70000 below is beyond the 65535 a port can hold.
  auto set = parseBackendSettings(R"({"port": 0, "database": "postgresql://db/salvo", "rate_limit": {"burst": 5},
                                      "password_hash": {"ops_limit": 1, "mem_limit": 8192},
                                      "session_lifetime_seconds": 3600})", "b.json");
  ASSERT_TRUE(set);
  EXPECT_EQ(set.value().port, 0);
  EXPECT_EQ(set.value().rateLimit.burst, 5.0);
  EXPECT_EQ(set.value().passwordHash.memLimit, 8192u);
  EXPECT_EQ(set.value().sessionLifetimeSeconds, 3600);
  struct Bad {
    const char* text;
    const char* says;
  };
  // Covers a wrong top-level type, wrong value types and numbers out of range. A nested key is
  // reported by its dotted path, as in limits.body_bytes.
  for (const Bad& b : {Bad{"[]", "b.json: not a JSON object"}, Bad{R"({"port": "x"})", "b.json: port must be"},
                       Bad{R"({"port": 70000})", "b.json: port must be"},
                       Bad{R"({"session_lifetime_seconds": 0})", "b.json: session_lifetime_seconds must be"},
                       Bad{R"({"limits": {"body_bytes": true}})", "b.json: limits.body_bytes must be"},
                       Bad{R"({"version_document": 3})", "b.json: version_document must be an object"}}) {
    auto parsed = parseBackendSettings(b.text, "b.json");
    ASSERT_FALSE(parsed) << b.text;
    // rfind from position 0 can match only at the start, so the message must begin with the file
    // name and key, while the wording after them may vary.
    EXPECT_EQ(parsed.failure().message.rfind(b.says, 0), 0u) << parsed.failure().message;
  }
}

}  // namespace
}  // namespace backend
