/*
 * Keeps the boards in Redis through a fixed pool of hiredis connections. An operation borrows one
 * connection, sends its commands or a Lua script over it, and turns the replies into entries.
 * Writes run in a transaction that also moves the board's version, and top uses that version to
 * tell whether its local copy still holds. The pool and the script hashes share one mutex, the
 * local copies have another. A rebuild marks the data as built only after everything else has been
 * written.
 */
#include "backend/ranks/RedisRankIndex.h"

#include <hiredis.h>

#include <cinttypes>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <random>
#include <unordered_map>
#include <vector>

#include "backend/storage/Repository.h"

namespace backend {

namespace {

struct ReplyDeleter {
  // Freeing a reply frees its nested elements too, so a pointer taken from one must not outlive
  // the Reply that owns it.
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

const std::string kPrefix = "salvo:";
const std::string kBoards = kPrefix + "boards";
// Exists only once a fill has run to its end; rebuild looks at it to decide whether there is work
// to do.
const std::string kBuilt = kPrefix + "ranks-built";

// Top N and one user's rank each in one round trip: the hash lookups run inside Redis.
// A member is the 20-digit seq, ':', then the user name (from character 22 in Lua's count).
// The top N comes with the board's version (KEYS[3]), read in the same step.
constexpr const char* kTopScript = R"(
local out = {redis.call('GET', KEYS[3]) or ''}
local members = redis.call('ZRANGE', KEYS[1], 0, ARGV[1])
if #members == 0 then return out end
local users = {}
for i, m in ipairs(members) do users[i] = string.sub(m, 22) end
local held = redis.call('HMGET', KEYS[2], unpack(users))
for i = 1, #users do out[i + 1] = held[i] end
return out)";
// The member is cut from the held text up to its first tab, because the sorted set can only be
// asked by the full member. A false result reaches the client as a nil reply, which rankOf reads
// as "not on the board". ZRANK counts from 0.
constexpr const char* kRankScript = R"(
local held = redis.call('HGET', KEYS[2], ARGV[1])
if not held then return false end
local member = string.sub(held, 1, string.find(held, '\t', 1, true) - 1)
local rank = redis.call('ZRANK', KEYS[1], member)
if not rank then return false end
return {held, rank})";

std::string orderKey(const std::string& board) { return kPrefix + "order:" + board; }
std::string usersKey(const std::string& board) { return kPrefix + "users:" + board; }
// Changes with every write to the board, so that a node may keep the board's top N until
// then. A rebuild starts it at a random number (48 bits: INCR never overflows), never where
// an emptied Redis would.
std::string versionKey(const std::string& board) { return kPrefix + "version:" + board; }

// Anything but a string, a nil included, gives an empty string. A board without a version
// therefore reads the same here as the '' that the top script returns for it.
std::string text(const redisReply* r) {
  return r && r->type == REDIS_REPLY_STRING ? std::string(r->str, r->len) : std::string();
}

// A Lua script, sent once per connection and then called by its hash.
struct Script {
  const char* body;
  // Empty until the script has been loaded for the first time; read and written under the index's
  // mutex_.
  std::string sha;
};

// Seq 42 of user ann becomes "00000000000000000042:ann". Redis sorts members of equal score by
// their bytes, and the padding makes that order agree with the numeric order of the seqs. An int64
// has at most 19 digits, so a non-negative seq fits the 20 places and the prefix is always 21
// characters long.
std::string memberOf(std::int64_t seq, const std::string& user) {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%020" PRId64 ":", seq);
  return prefix + user;
}

// "member\tvalue\tscoreId" in the users hash.
struct HeldEntry {
  std::string member;
  std::int64_t value = 0;
  std::int64_t seq = 0;
  std::string scoreId;
  // Skips the 20 digits and the colon. This is the same place as character 22 in the Lua script,
  // which counts from 1.
  std::string user() const { return member.size() > 21 ? member.substr(21) : std::string(); }
};

// For "00000000000000000042:ann\t900\tabc" the tabs are at 24 and 28, which gives the value 900,
// seq 42 and score id "abc". Text with fewer than two tabs gives nullopt. The numbers must be as
// put and rebuild write them, since stoll throws on text that is no number.
std::optional<HeldEntry> parseHeld(const std::string& text) {
  auto a = text.find('\t');
  auto b = a == std::string::npos ? a : text.find('\t', a + 1);
  if (b == std::string::npos) return std::nullopt;
  HeldEntry e;
  e.member = text.substr(0, a);
  e.value = std::stoll(text.substr(a + 1, b - a - 1));
  e.seq = std::stoll(e.member.substr(0, 20));
  e.scoreId = text.substr(b + 1);
  return e;
}

class RedisRankIndex final : public RankIndex {
 public:
  // Takes ownership of the connections; the destructor frees those in idle_, so no operation may
  // still be running by then.
  explicit RedisRankIndex(std::vector<redisContext*> pool) : idle_(std::move(pool)) {}
  ~RedisRankIndex() override {
    for (redisContext* c : idle_) redisFree(c);
  }

  Outcome<void> put(const ScoreEntry& best) override {
    Borrowed c(*this);
    auto old = held(c, best.board, best.user);
    if (!old) return old.failure();
    const std::string member = memberOf(best.seq, best.user);
    const std::string heldText = member + "\t" + std::to_string(best.value) + "\t" + best.id;
    // Sorted sets run from the lowest score up, so the value is negated to bring the highest
    // first: 900 is stored as -900 and comes before -700.
    const std::string score = std::to_string(-best.value);
    // One transaction, so that other nodes never see the user twice or not at all.
    std::vector<std::vector<std::string>> commands = {{"MULTI"}};
    // The member contains the seq, so a new best is a different member. Without this removal the
    // old one would stay and the user would stand on the board twice.
    if (old.value()) commands.push_back({"ZREM", orderKey(best.board), old.value()->member});
    commands.push_back({"ZADD", orderKey(best.board), score, member});
    commands.push_back({"HSET", usersKey(best.board), best.user, heldText});
    commands.push_back({"SADD", kBoards, best.board});
    // Moves inside the same transaction as the data, so a node can't see the new entries under the
    // old version.
    commands.push_back({"INCR", versionKey(best.board)});
    commands.push_back({"EXEC"});
    for (const auto& command : commands)
      if (auto r = run(c, command); !r) return r.failure();
    return {};
  }

  Outcome<std::optional<RankedEntry>> entryOf(const std::string& board, const std::string& user) override {
    Borrowed c(*this);
    auto h = held(c, board, user);
    if (!h) return h.failure();
    // No entry is a success with an empty optional; a Failure is kept for errors from Redis.
    if (!h.value()) return std::optional<RankedEntry>();
    return std::optional<RankedEntry>(RankedEntry{user, h.value()->value, h.value()->seq, h.value()->scoreId, 0});
  }

  // The top N is kept per board and N until the board's version moves: a reader that
  // finds it unchanged pays one GET, and every write on any node is seen at once.
  Outcome<std::vector<RankedEntry>> top(const std::string& board, std::size_t n) override {
    std::vector<RankedEntry> out;
    // Besides saving the trip, this keeps n - 1 below from wrapping round to the largest size_t.
    if (n == 0) return out;
    Borrowed c(*this);
    // The separator keeps board and count apart: without it "W202" with 410 and "W2024" with 10
    // would share one key.
    const std::string cacheKey = board + '\x1f' + std::to_string(n);
    auto version = run(c, {"GET", versionKey(board)});
    if (!version) return version.failure();
    {
      std::lock_guard lock(topMutex_);
      if (auto it = tops_.find(cacheKey); it != tops_.end() && it->second.version == text(version.value().get()))
        return it->second.entries;
    }
    // ZRANGE includes its end index, so the first 10 entries are 0 to 9.
    auto got = script(c, topScript_, {orderKey(board), usersKey(board), versionKey(board)}, {std::to_string(n - 1)});
    if (!got) return got.failure();
    redisReply* list = got.value().get();
    if (list->type != REDIS_REPLY_ARRAY || list->elements == 0) return out;
    // Element 0 is the version, so entries start at 1. A member without a hash entry arrives as
    // nil and is skipped; ranks come from the size of `out`, so a skipped one leaves no gap in the
    // numbers.
    for (std::size_t i = 1; i < list->elements; ++i) {
      if (list->element[i]->type != REDIS_REPLY_STRING) continue;
      auto h = parseHeld(std::string(list->element[i]->str, list->element[i]->len));
      if (h) out.push_back({h->user(), h->value, h->seq, h->scoreId, static_cast<std::int64_t>(out.size() + 1)});
    }
    std::lock_guard lock(topMutex_);
    // A plain bound on memory: past 1000 kept lists all are dropped, and later calls fetch them
    // again.
    if (tops_.size() > 1000) tops_.clear();
    // Stored under the version the script returned, not the one from the GET above. A write may
    // have come between the two, and only the script's version was read in one step with these
    // entries.
    tops_[cacheKey] = {text(list->element[0]), out};
    return out;
  }

  Outcome<std::optional<RankedEntry>> rankOf(const std::string& board, const std::string& user) override {
    Borrowed c(*this);
    auto got = script(c, rankScript_, {orderKey(board), usersKey(board)}, {user});
    if (!got) return got.failure();
    redisReply* r = got.value().get();
    // A nil reply, meaning the user or the member is not there, ends here as an empty optional.
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 2 || r->element[0]->type != REDIS_REPLY_STRING ||
        r->element[1]->type != REDIS_REPLY_INTEGER)
      return std::optional<RankedEntry>();
    auto h = parseHeld(std::string(r->element[0]->str, r->element[0]->len));
    if (!h) return std::optional<RankedEntry>();
    // ZRANK starts at 0 for the best entry while ranks start at 1.
    return std::optional<RankedEntry>(RankedEntry{user, h->value, h->seq, h->scoreId, r->element[1]->integer + 1});
  }

  Outcome<std::vector<std::pair<std::string, std::int64_t>>> boardSizes() override {
    Borrowed c(*this);
    std::vector<std::pair<std::string, std::int64_t>> out;
    auto boards = run(c, {"SMEMBERS", kBoards});
    if (!boards) return boards.failure();
    for (std::size_t i = 0; i < boards.value()->elements; ++i) {
      std::string name(boards.value()->element[i]->str, boards.value()->element[i]->len);
      // One round trip per board, so the sizes are taken at slightly different moments.
      auto size = run(c, {"ZCARD", orderKey(name)});
      if (!size) return size.failure();
      out.emplace_back(name, size.value()->integer);
    }
    return out;
  }

  // Another node may have filled Redis already; then the sets are left as they are.
  // Otherwise whatever a broken earlier fill left is cleared, and the store's best entries
  // go in, many commands to a round trip.
  Outcome<void> rebuild(Repository& store) override {
    Borrowed c(*this);
    auto built = run(c, {"EXISTS", kBuilt});
    if (!built) return built.failure();
    if (built.value()->integer == 1) return {};
    auto boards = run(c, {"SMEMBERS", kBoards});
    if (!boards) return boards.failure();
    for (std::size_t i = 0; i < boards.value()->elements; ++i) {
      std::string name(boards.value()->element[i]->str, boards.value()->element[i]->len);
      // The set of board names is what leads to these keys, so it must be deleted after them and
      // not before.
      if (auto r = run(c, {"DEL", orderKey(name), usersKey(name), versionKey(name)}); !r) return r.failure();
    }
    if (auto r = run(c, {"DEL", kBoards}); !r) return r.failure();

    std::vector<std::vector<std::string>> batch;
    Outcome<void> written;
    auto flush = [&] {
      // After a first failure later batches are dropped unsent, and `written` keeps that first
      // error. The batch is cleared either way, so memory stays bounded while the store is still
      // being read.
      if (written) written = pipeline(c, batch);
      batch.clear();
    };
    auto read = store.forEachBestScore([&](const ScoreEntry& e) {
      const std::string member = memberOf(e.seq, e.user);
      batch.push_back({"ZADD", orderKey(e.board), std::to_string(-e.value), member});
      batch.push_back({"HSET", usersKey(e.board), e.user, member + "\t" + std::to_string(e.value) + "\t" + e.id});
      batch.push_back({"SADD", kBoards, e.board});
      // An entry adds three commands, so a batch carries 1000 entries.
      if (batch.size() >= 3000) flush();
    });
    // Sends what is left below the 3000 mark; an empty batch is a success without any traffic.
    flush();
    if (!read) return read;
    if (!written) return written;
    auto filled = run(c, {"SMEMBERS", kBoards});
    if (!filled) return filled.failure();
    std::mt19937_64 random(std::random_device{}());
    for (std::size_t i = 0; i < filled.value()->elements; ++i)
      batch.push_back({"SET", versionKey(text(filled.value()->element[i])), std::to_string(random() >> 16)});
    flush();
    if (!written) return written;
    // Must stay the last write: when a step before it fails, the mark is absent and the next
    // rebuild clears the boards and starts over.
    if (auto r = run(c, {"SET", kBuilt, "1"}); !r) return r.failure();
    return {};
  }

 private:
  // One connection of the pool, for the length of one operation.
  class Borrowed {
   public:
    // Waits until a connection is idle. An operation must not borrow a second one while it holds
    // the first, or threads could end up waiting for one another for good.
    explicit Borrowed(RedisRankIndex& index) : index_(index) {
      std::unique_lock lock(index_.mutex_);
      index_.available_.wait(lock, [this] { return !index_.idle_.empty(); });
      context_ = index_.idle_.back();
      index_.idle_.pop_back();
    }
    ~Borrowed() {
      {
        std::lock_guard lock(index_.mutex_);
        index_.idle_.push_back(context_);
      }
      // Notifies after the inner block has released the mutex, so the woken thread can take it at
      // once.
      index_.available_.notify_one();
    }
    redisContext* get() const { return context_; }

   private:
    RedisRankIndex& index_;
    redisContext* context_ = nullptr;
  };

  // Arguments go out with their lengths, so spaces or NUL bytes in a name stay inside their
  // argument and can't split the command. The pointers refer to `args`, which must stay unchanged
  // until the call returns.
  static Outcome<Reply> run(const Borrowed& b, const std::vector<std::string>& args) {
    redisContext* c_ = b.get();
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& a : args) {
      argv.push_back(a.data());
      lengths.push_back(a.size());
    }
    Reply r(static_cast<redisReply*>(redisCommandArgv(c_, static_cast<int>(argv.size()), argv.data(), lengths.data())));
    // A null reply is a failure of the connection, described in its context; an error reply is
    // Redis refusing the command. Both become a storage Failure, while a nil reply counts as
    // success and is left to the caller to recognise.
    if (!r) return storageFailure(std::string("redis: ") + c_->errstr);
    if (r->type == REDIS_REPLY_ERROR) return storageFailure("redis: " + std::string(r->str, r->len));
    return r;
  }

  // Sends every command, then reads every reply.
  static Outcome<void> pipeline(const Borrowed& b, const std::vector<std::vector<std::string>>& commands) {
    redisContext* c_ = b.get();
    for (const auto& args : commands) {
      std::vector<const char*> argv;
      std::vector<std::size_t> lengths;
      for (const std::string& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
      }
      // This only adds to the connection's output buffer; the first redisGetReply below sends it.
      // Replies come back in command order, one for each command.
      if (redisAppendCommandArgv(c_, static_cast<int>(argv.size()), argv.data(), lengths.data()) != REDIS_OK)
        return storageFailure(std::string("redis: ") + c_->errstr);
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
      void* raw = nullptr;
      if (redisGetReply(c_, &raw) != REDIS_OK) return storageFailure(std::string("redis: ") + c_->errstr);
      Reply r(static_cast<redisReply*>(raw));
      if (r->type == REDIS_REPLY_ERROR) return storageFailure("redis: " + std::string(r->str, r->len));
    }
    return {};
  }

  // EVALSHA, and the whole script when Redis does not know it (it was restarted, or its
  // scripts flushed).
  Outcome<Reply> script(const Borrowed& c, Script& which, const std::vector<std::string>& keys,
                        const std::vector<std::string>& args) {
    std::string sha;
    {
      // Copied under the lock because another thread may be storing the hash just now; the lock is
      // not held during the round trips.
      std::lock_guard lock(mutex_);
      sha = which.sha;
    }
    std::vector<std::string> command = {"EVALSHA", sha, std::to_string(keys.size())};
    command.insert(command.end(), keys.begin(), keys.end());
    command.insert(command.end(), args.begin(), args.end());
    if (!sha.empty()) {
      auto r = run(c, command);
      // Only a missing script leads on to loading it. Success and other errors go straight back to
      // the caller.
      if (r || r.failure().message.find("NOSCRIPT") == std::string::npos) return r;
    }
    auto loaded = run(c, {"SCRIPT", "LOAD", which.body});
    if (!loaded) return loaded.failure();
    {
      std::lock_guard lock(mutex_);
      which.sha = text(loaded.value().get());
    }
    // Replaces the unknown or empty hash in the prepared command; keys and arguments stay as they
    // are. Two threads may load the same script at once, which does no harm because the hash
    // depends only on the text.
    command[1] = text(loaded.value().get());
    return run(c, command);
  }

  static Outcome<std::optional<HeldEntry>> held(const Borrowed& c, const std::string& board, const std::string& user) {
    auto r = run(c, {"HGET", usersKey(board), user});
    if (!r) return r.failure();
    if (r.value()->type != REDIS_REPLY_STRING) return std::optional<HeldEntry>();
    return parseHeld(std::string(r.value()->str, r.value()->len));
  }

  // Guards idle_ and the hashes of both scripts.
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<redisContext*> idle_;
  Script topScript_{kTopScript, {}}, rankScript_{kRankScript, {}};

  struct CachedTop {
    std::string version;
    std::vector<RankedEntry> entries;
  };
  // Guards tops_ alone, so looking up a kept list does not hold up threads that borrow or return
  // connections.
  std::mutex topMutex_;
  std::unordered_map<std::string, CachedTop> tops_;
};

}  // namespace

Outcome<std::unique_ptr<RankIndex>> openRedisRankIndex(const std::string& url, int connections) {
  std::string rest = url.starts_with("redis://") ? url.substr(8) : url;
  std::string db;
  if (auto slash = rest.find('/'); slash != std::string::npos) {
    db = rest.substr(slash + 1);
    rest = rest.substr(0, slash);
  }
  auto colon = rest.rfind(':');
  std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
  int port = 6379;
  try {
    if (colon != std::string::npos) port = std::stoi(rest.substr(colon + 1));
  } catch (const std::exception&) {
    return Failure{Failure::Kind::Invalid, "bad redis address " + url};
  }
  timeval timeout{2, 0};
  std::vector<redisContext*> pool;
  // Frees the connections opened so far, since no index owns them yet.
  auto fail = [&pool](std::string why) {
    for (redisContext* c : pool) redisFree(c);
    return storageFailure(std::move(why));
  };
  for (int i = 0; i < connections; ++i) {
    redisContext* c = redisConnectWithTimeout(host.c_str(), port, timeout);
    if (c == nullptr || c->err) {
      std::string why = c ? c->errstr : "out of memory";
      // This connection is not in the pool yet, so `fail` would miss it. Its error text lives
      // inside the context and was copied out just before.
      redisFree(c);
      return fail("cannot reach redis at " + host + ":" + std::to_string(port) + ": " + why);
    }
    pool.push_back(c);
    redisSetTimeout(c, timeout);
    if (!db.empty()) {
      // The selected database belongs to the connection, so every one in the pool has to select
      // it.
      Reply r(static_cast<redisReply*>(redisCommand(c, "SELECT %s", db.c_str())));
      if (!r || r->type == REDIS_REPLY_ERROR) return fail("redis: cannot select database " + db);
    }
  }
  auto index = std::make_unique<RedisRankIndex>(std::move(pool));
  return std::unique_ptr<RankIndex>(std::move(index));
}

}  // namespace backend
