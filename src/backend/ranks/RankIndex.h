#pragma once
// Who stands where on each score board. A board holds each user's best entry; entries are
// ordered by value, highest first, and between equal values the one reached first (lower
// seq) ranks higher. Ranks count from 1. The index is kept beside the store and rebuilt
// from it, so top N and a user's rank never scan the store.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/common/Outcome.h"
#include "backend/storage/Records.h"

namespace backend {

class Repository;

struct RankedEntry {
  std::string user;
  std::int64_t value = 0;
  std::int64_t seq = 0;
  std::string scoreId;
  std::int64_t rank = 0;
};

class RankIndex {
 public:
  virtual ~RankIndex() = default;
  // Makes `best` the user's entry on its board, replacing the one held before.
  virtual Outcome<void> put(const ScoreEntry& best) = 0;
  // The user's entry as the index holds it.
  virtual Outcome<std::optional<RankedEntry>> entryOf(const std::string& board, const std::string& user) = 0;
  // The first `n` entries in rank order.
  virtual Outcome<std::vector<RankedEntry>> top(const std::string& board, std::size_t n) = 0;
  // The user's entry with its rank; empty when the user is not on the board.
  virtual Outcome<std::optional<RankedEntry>> rankOf(const std::string& board, const std::string& user) = 0;
  // Every board with the number of users on it.
  virtual Outcome<std::vector<std::pair<std::string, std::int64_t>>> boardSizes() = 0;
  // Fills the index from the store's best entries, unless it already holds them.
  virtual Outcome<void> rebuild(Repository& store) = 0;
};

// Ranks before `b` when `a` has the higher value, or the same value reached earlier.
inline bool ranksBefore(std::int64_t aValue, std::int64_t aSeq, std::int64_t bValue, std::int64_t bSeq) {
  return aValue != bValue ? aValue > bValue : aSeq < bSeq;
}

}  // namespace backend
