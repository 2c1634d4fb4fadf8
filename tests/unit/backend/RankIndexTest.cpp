// The in-memory rank index against the plainest possible model: every user's best entry
// in a vector, sorted on each question.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "backend/ranks/MemoryRankIndex.h"

namespace backend {
namespace {

// Holds one entry per user across all boards, so it suits a test that writes to a single board.
// The entry is the latest put, even when its value is lower than the one before, and the index is
// held to the same rule.
struct Model {
  std::map<std::string, ScoreEntry> best;
  std::vector<ScoreEntry> ordered(const std::string& board) const {
    std::vector<ScoreEntry> out;
    for (const auto& [user, e] : best)
      if (e.board == board) out.push_back(e);
    // Equal values are ordered by seq, the earlier one first. As seq never repeats in the test, no
    // two entries tie completely and the unstable sort has just one possible result.
    std::sort(out.begin(), out.end(),
              [](const ScoreEntry& a, const ScoreEntry& b) { return ranksBefore(a.value, a.seq, b.value, b.seq); });
    return out;
  }
};

TEST(MemoryRankIndex, TopAndRankMatchASortedListThroughRandomWrites) {
  auto index = makeMemoryRankIndex();
  Model model;
  // The fixed seed makes a failure repeat with the same writes.
  std::mt19937 random(7);
  std::int64_t seq = 0;
  // Few distinct values, so that ties are common; users are put again and again.
  for (int step = 0; step < 3000; ++step) {
    std::string user = "u" + std::to_string(random() % 300);
    ScoreEntry e{"id" + std::to_string(step), "W2024", user, static_cast<std::int64_t>(random() % 20), ++seq, 0};
    ASSERT_TRUE(index->put(e));
    model.best[user] = e;

    // Sorting is slow, so the comparison runs at steps 0, 97, 194 and so on. The first comes after
    // a single put, when top has fewer than the ten entries asked for.
    if (step % 97 == 0) {
      std::vector<ScoreEntry> expected = model.ordered("W2024");
      auto top = index->top("W2024", 10);
      ASSERT_TRUE(top);
      ASSERT_EQ(top.value().size(), std::min<std::size_t>(10, expected.size()));
      for (std::size_t i = 0; i < top.value().size(); ++i) {
        EXPECT_EQ(top.value()[i].user, expected[i].user) << "place " << i + 1;
        EXPECT_EQ(top.value()[i].rank, static_cast<std::int64_t>(i + 1));
      }
      // Samples places 1, 14, 27 and onward, which reaches ranks that top(10) doesn't show.
      for (std::size_t i = 0; i < expected.size(); i += 13) {
        auto r = index->rankOf("W2024", expected[i].user);
        // Two things are asked here: that the call succeeded, and that it found the user.
        ASSERT_TRUE(r && r.value());
        EXPECT_EQ(r.value()->rank, static_cast<std::int64_t>(i + 1));
        // The score id tells a user's latest entry from an older one with the same value.
        EXPECT_EQ(r.value()->scoreId, expected[i].id);
      }
    }
  }
}

TEST(MemoryRankIndex, BoardsAreSeparateAndUnknownsAreEmpty) {
  auto index = makeMemoryRankIndex();
  index->put({"a", "W2024", "alice", 10, 1, 0});
  index->put({"b", "WMARCH", "alice", 3, 2, 0});
  index->put({"c", "WMARCH", "bob", 3, 3, 0});
  EXPECT_EQ(index->rankOf("WMARCH", "bob").value()->rank, 2);  // same value, later
  EXPECT_EQ(index->rankOf("W2024", "alice").value()->rank, 1);
  // An unknown user or board is a successful call with an empty answer, not a failure.
  EXPECT_FALSE(index->rankOf("W2024", "bob").value());
  EXPECT_FALSE(index->rankOf("W1999", "alice").value());
  EXPECT_TRUE(index->top("W1999", 10).value().empty());
  auto sizes = index->boardSizes().value();
  // The comparison includes order: W2024 comes before WMARCH.
  EXPECT_EQ(sizes, (std::vector<std::pair<std::string, std::int64_t>>{{"W2024", 1}, {"WMARCH", 2}}));
}

}  // namespace
}  // namespace backend
