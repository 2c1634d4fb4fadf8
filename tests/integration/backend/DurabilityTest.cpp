// The backend killed outright in the middle of a burst of score uploads: every upload it
// answered is still there after a restart, and the boards read the same.

#include <signal.h>

#include <atomic>

#include "BackendFixture.h"

namespace backend::testing {
namespace {

TEST_P(BackendTest, KillDuringABurstLosesNoAnsweredUpload) {
  startBackend();
  constexpr int kPlayers = 4;
  std::vector<std::unique_ptr<BackendClient>> players;
  for (int p = 0; p < kPlayers; ++p) players.push_back(newPlayer("burst" + std::to_string(p), "Burst"));

  // Every player queues many uploads, one board each; the backend dies part way through.
  constexpr int kUploads = 400;
  std::vector<std::map<std::string, std::int64_t>> answered(kPlayers);
  for (int p = 0; p < kPlayers; ++p)
    for (int i = 0; i < kUploads; ++i) {
      std::string board = "B" + std::to_string(i);
      std::int64_t value = 1000 * p + i;
      players[p]->saveScore(board, players[p]->user(), value, [&answered, p, board, value](const Reply& r) {
        if (r.status == 201) answered[p][board] = value;
      });
    }
  auto answeredCount = [&] {
    std::size_t n = 0;
    for (auto& a : answered) n += a.size();
    return n;
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (answeredCount() < 200 && std::chrono::steady_clock::now() < deadline) {
    for (auto& c : players) c->poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  backend_->stop(SIGKILL);
  // Replies already on their way still count as answered.
  for (int round = 0; round < 200; ++round) {
    bool busy = false;
    for (auto& c : players) {
      c->poll();
      busy = busy || c->inFlight() > 0;
    }
    if (!busy) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GE(answeredCount(), 200u);
  ASSERT_LT(answeredCount(), static_cast<std::size_t>(kPlayers * kUploads)) << "the burst ended before the kill";

  backend_->start();
  auto reader = newClient();
  for (int p = 0; p < kPlayers; ++p)
    for (const auto& [board, value] : answered[p]) {
      Reply r = rank(*reader, board, "burst" + std::to_string(p));
      ASSERT_TRUE(r.ok) << board << ": " << r.error;
      EXPECT_EQ(r.body["value"], value) << board;
    }
  // And a board's order survives too: it is rebuilt from the store alone.
  std::vector<std::string> before = standings(top(*reader, "B0"));
  backend_->restart();
  reader = newClient();
  EXPECT_EQ(standings(top(*reader, "B0")), before);
}

TEST_P(BackendTest, SigtermFinishesTheRequestsInFlightAndExitsCleanly) {
  startBackend();
  auto player = newPlayer("calm", "Calm");
  std::map<std::string, std::int64_t> answered;
  int failed = 0;
  for (int i = 0; i < 300; ++i)
    player->saveScore("T" + std::to_string(i), "calm", i, [&answered, &failed, i](const Reply& r) {
      if (r.status == 201) answered["T" + std::to_string(i)] = i;
      else ++failed;
    });
  while (answered.size() < 20) {
    player->poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(backend_->stop(SIGTERM), 0);  // waits for the exit
  while (player->inFlight() > 0) {
    player->poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A request either was answered, or never reached the stopped server: none half done.
  EXPECT_EQ(static_cast<int>(answered.size()) + failed, 300);
  backend_->start();
  auto reader = newClient();
  for (const auto& [board, value] : answered) EXPECT_EQ(rank(*reader, board, "calm").body["value"], value) << board;
}

}  // namespace
}  // namespace backend::testing
