/*
 * Keeps the boards in two linked structures: a hash map from user to best entry, and a tree of the
 * same entries in rank order. A write updates both under the exclusive lock, while reads go
 * through one or both under the shared lock. A rebuild prepares a whole new set of boards aside
 * and swaps it in at the end.
 */
#include "backend/ranks/MemoryRankIndex.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "backend/storage/Repository.h"

namespace backend {

namespace {

// Sorts in rank order, so begin() is rank 1: {500, 7} comes before {500, 9}, and both before {400,
// 1}. Two entries of a board must differ in value or seq, or the tree takes them for the same key.
struct Key {
  std::int64_t value;
  std::int64_t seq;
  bool operator<(const Key& o) const { return ranksBefore(value, seq, o.value, o.seq); }
};

struct Held {
  std::int64_t value = 0;
  std::int64_t seq = 0;
  std::string scoreId;
};

// The tree maps each key to the user's name, which lives as the key of `users` (its nodes
// never move, so the pointer stays good).
using OrderTree = __gnu_pbds::tree<Key, const std::string*, std::less<Key>, __gnu_pbds::rb_tree_tag,
                                   __gnu_pbds::tree_order_statistics_node_update>;

// Both members must hold the same users, and the Held of a user must match the key in the tree;
// put finds the old tree node through it.
struct Board {
  OrderTree order;
  std::unordered_map<std::string, Held> users;
};

class MemoryRankIndex final : public RankIndex {
 public:
  Outcome<void> put(const ScoreEntry& best) override {
    std::unique_lock lock(mutex_);
    Board& board = boards_[best.board];
    auto [it, fresh] = board.users.try_emplace(best.user);
    // The old key has to leave the tree before the next line overwrites the value and seq it is
    // built from. Whether the new entry is better is not checked here; the caller decides that.
    if (!fresh) board.order.erase(Key{it->second.value, it->second.seq});
    it->second = {best.value, best.seq, best.id};
    board.order.insert({Key{best.value, best.seq}, &it->first});
    return {};
  }

  Outcome<std::optional<RankedEntry>> entryOf(const std::string& boardName, const std::string& user) override {
    std::shared_lock lock(mutex_);
    const Board* board = find(boardName);
    if (!board) return std::optional<RankedEntry>();
    auto it = board->users.find(user);
    if (it == board->users.end()) return std::optional<RankedEntry>();
    // Rank 0 means not worked out; rankOf is the method that fills it.
    return std::optional<RankedEntry>(RankedEntry{user, it->second.value, it->second.seq, it->second.scoreId, 0});
  }

  Outcome<std::vector<RankedEntry>> top(const std::string& boardName, std::size_t n) override {
    std::shared_lock lock(mutex_);
    std::vector<RankedEntry> out;
    const Board* board = find(boardName);
    if (!board) return out;
    std::int64_t rank = 0;
    for (auto it = board->order.begin(); it != board->order.end() && out.size() < n; ++it) {
      const Held& held = board->users.at(*it->second);
      out.push_back({*it->second, held.value, held.seq, held.scoreId, ++rank});
    }
    return out;
  }

  Outcome<std::optional<RankedEntry>> rankOf(const std::string& boardName, const std::string& user) override {
    std::shared_lock lock(mutex_);
    const Board* board = find(boardName);
    if (!board) return std::optional<RankedEntry>();
    auto it = board->users.find(user);
    if (it == board->users.end()) return std::optional<RankedEntry>();
    const Held& held = it->second;
    // order_of_key counts the keys that sort strictly before this one. With (900, 3), (700, 1) and
    // (700, 5) on the board, the last has 2 before it and so rank 3.
    auto before = static_cast<std::int64_t>(board->order.order_of_key(Key{held.value, held.seq}));
    return std::optional<RankedEntry>(RankedEntry{user, held.value, held.seq, held.scoreId, before + 1});
  }

  Outcome<std::vector<std::pair<std::string, std::int64_t>>> boardSizes() override {
    std::shared_lock lock(mutex_);
    std::vector<std::pair<std::string, std::int64_t>> out;
    for (const auto& [name, board] : boards_) out.emplace_back(name, static_cast<std::int64_t>(board.users.size()));
    return out;
  }

  Outcome<void> rebuild(Repository& store) override {
    // Filled without the lock, so readers go on using the old boards while the store is read. A
    // failed read returns before the swap and leaves them untouched.
    std::map<std::string, Board> fresh;
    auto read = store.forEachBestScore([&fresh](const ScoreEntry& e) {
      Board& board = fresh[e.board];
      // If the store yields a user twice for a board, the first entry stays and the tree gets no
      // second node.
      auto [it, added] = board.users.try_emplace(e.user, Held{e.value, e.seq, e.id});
      if (added) board.order.insert({Key{e.value, e.seq}, &it->first});
    });
    if (!read) return read;
    std::unique_lock lock(mutex_);
    // Moving the map hands over its nodes without moving the boards inside, so the name pointers
    // in the trees stay good.
    boards_ = std::move(fresh);
    return {};
  }

 private:
  // The caller must hold mutex_, and keep it for as long as it uses the returned pointer.
  const Board* find(const std::string& name) const {
    auto it = boards_.find(name);
    return it == boards_.end() ? nullptr : &it->second;
  }

  std::shared_mutex mutex_;
  std::map<std::string, Board> boards_;
};

}  // namespace

std::unique_ptr<RankIndex> makeMemoryRankIndex() { return std::make_unique<MemoryRankIndex>(); }

}  // namespace backend
