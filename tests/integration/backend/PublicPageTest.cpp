// The public leaderboard page in a real headless Chromium, and the operator's health and
// metrics pages. The page does not depend on the store, so it runs on SQLite only.

#include <httplib.h>

#include <cstdio>

#include "BackendFixture.h"

namespace backend::testing {
namespace {

// Chromium's output for `args` + the URL; empty when it is not installed or fails.
std::string chromium(const TempDir& profile, const std::vector<std::string>& args, const std::string& url) {
  std::string command = "chromium --headless --disable-gpu --disable-background-networking --disable-component-update"
                        " --disable-sync --no-first-run --user-data-dir=" + (profile.path() / "profile").string();
  if (geteuid() == 0) command += " --no-sandbox";  // the sandbox refuses to run as root
  for (const std::string& a : args) command += " " + a;
  command += " '" + url + "' 2>/dev/null";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

bool haveChromium() { return runProgram({"chromium", "--version"}) == 0; }

class PublicPageTest : public BackendTest {};

TEST_P(PublicPageTest, ThePageShowsTheYearAndMonthBoardsWithNamesEscaped) {
  if (!haveChromium()) GTEST_SKIP() << "the page test needs Debian's chromium; scripts/bootstrap installs it";
  startBackend();  // today is 15 March 2024: boards W2024 and WMARCH
  auto alice = newPlayer("alice", "Alice");
  auto bold = newPlayer("bold", "<b>Bold</b> & Co");
  auto script = newPlayer("script", "<img src=x onerror=alert(1)>");
  save(*alice, "W2024", 1500);
  save(*bold, "W2024", 900);
  save(*script, "W2024", 40);
  save(*bold, "WMARCH", 77);
  save(*alice, "W2023", 99999);  // another year: not on the page

  const std::string url = "http://" + backend_->address() + "/";
  TempDir profile;
  std::string dom = chromium(profile, {"--dump-dom"}, url);
  ASSERT_NE(dom.find("</html>"), std::string::npos) << "chromium gave no page";

  auto tableOf = [&dom](const std::string& id) {
    auto start = dom.find("<table id=\"" + id + "\"");
    auto end = dom.find("</table>", start);
    return start == std::string::npos ? std::string() : dom.substr(start, end - start);
  };
  std::string yearly = tableOf("yearly");
  std::string monthly = tableOf("monthly");
  EXPECT_NE(yearly.find("<caption>2024</caption>"), std::string::npos);
  EXPECT_NE(monthly.find("<caption>MARCH</caption>"), std::string::npos);
  // Rank, name and points of each row, in order, names as text and never as markup.
  EXPECT_NE(yearly.find("<td class=\"rank\">1</td><td class=\"name\">Alice</td><td class=\"points\">1500</td>"),
            std::string::npos) << yearly;
  EXPECT_NE(yearly.find("<td class=\"rank\">2</td><td class=\"name\">&lt;b&gt;Bold&lt;/b&gt; &amp; Co</td>"
                        "<td class=\"points\">900</td>"), std::string::npos) << yearly;
  EXPECT_NE(yearly.find("<td class=\"name\">&lt;img src=x onerror=alert(1)&gt;</td>"), std::string::npos);
  EXPECT_EQ(dom.find("<b>Bold</b>"), std::string::npos);
  EXPECT_EQ(dom.find("<img"), std::string::npos);
  EXPECT_EQ(yearly.find("99999"), std::string::npos);
  EXPECT_NE(monthly.find("<td class=\"name\">&lt;b&gt;Bold&lt;/b&gt; &amp; Co</td><td class=\"points\">77</td>"),
            std::string::npos) << monthly;

  // The search keeps the rows whose name holds the text and hides the others.
  std::string searched = chromium(profile, {"--dump-dom"}, url + "?q=bold");
  EXPECT_NE(searched.find("<tr><td class=\"rank\">2</td><td class=\"name\">&lt;b&gt;"), std::string::npos);
  EXPECT_NE(searched.find("<tr hidden=\"\"><td class=\"rank\">1</td><td class=\"name\">Alice"), std::string::npos);

  const fs::path shot = dir_.path() / "leaderboard.png";
  chromium(profile, {"--screenshot=" + shot.string(), "--window-size=1280,800", "--hide-scrollbars"}, url);
  ASSERT_TRUE(fs::exists(shot));
  std::ifstream png(shot, std::ios::binary);
  char magic[8] = {};
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_GT(fs::file_size(shot), 5000u);
  if (const char* keep = std::getenv("SALVO_SCREENSHOT_DIR")) fs::copy_file(shot, fs::path(keep) / "leaderboard.png", fs::copy_options::overwrite_existing);
}

TEST_P(PublicPageTest, HealthAndMetricsTellTheOperatorWhatHappened) {
  startBackend();
  auto alice = newPlayer("alice", "Alice");
  auto bob = newPlayer("bob", "Bob");
  save(*alice, "W2024", 10);
  save(*bob, "W2024", 20);
  auto stranger = newClient({.credentials = {"k", "s"}});
  await(*stranger, [&](auto done) { stranger->versionDocument(done); });

  httplib::Client raw("127.0.0.1", backend_->port());
  auto health = raw.Get("/healthz");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
  auto metrics = raw.Get("/metrics");
  ASSERT_TRUE(metrics);
  const std::string& text = metrics->body;
  EXPECT_NE(text.find("salvo_backend_requests_total{route=\"save_score\",status=\"201\"} 2"), std::string::npos) << text;
  EXPECT_NE(text.find("salvo_backend_errors_total{route=\"version_document\"} 1"), std::string::npos) << text;
  EXPECT_NE(text.find("salvo_backend_request_seconds_count{route=\"create_user\"} 2"), std::string::npos);
  EXPECT_NE(text.find("salvo_backend_board_users{board=\"W2024\"} 2"), std::string::npos);
  // The application's secret is nowhere to be read.
  EXPECT_EQ(text.find(defaultCredentials().secretKey), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, PublicPageTest, ::testing::Values(Store::Sqlite), storeName);

}  // namespace
}  // namespace backend::testing
