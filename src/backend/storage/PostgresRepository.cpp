/*
 * Implements the Repository on PostgreSQL through libpqxx and a fixed pool of connections. Each
 * operation passes a lambda to run, which borrows a connection, opens a transaction, calls the
 * lambda and gives the connection back whatever happens. Lambdas that write must commit
 * themselves, since a transaction that ends without a commit is rolled back. Results leave through
 * captured variables, which are returned only after run has reported success. Score order rests on
 * one database sequence, score_seq, whose numbers break ties between equal values.
 */
#include "backend/storage/PostgresRepository.h"

#include <condition_variable>
#include <mutex>
#include <pqxx/pqxx>
#include <vector>

#include "backend/storage/Schema.h"

namespace backend {

namespace {

// The order matters: scoreFrom reads these columns by position.
constexpr const char* kScoreColumns = "id, board, user_name, value, seq, created_at";

ScoreEntry scoreFrom(const pqxx::row& r) {
  return {r[0].as<std::string>(), r[1].as<std::string>(), r[2].as<std::string>(),
          r[3].as<std::int64_t>(), r[4].as<std::int64_t>(), r[5].as<std::int64_t>()};
}

// Expects id, db, collection, owner, json, created_at, updated_at in that order, as each document
// query here lists them.
Document documentFrom(const pqxx::row& r) {
  return {r[0].as<std::string>(), r[1].as<std::string>(), r[2].as<std::string>(), r[3].as<std::string>(),
          r[4].as<std::string>(), r[5].as<std::int64_t>(), r[6].as<std::int64_t>()};
}

// Reads by position the column list that slotIn selects.
SlotRecord slotFrom(const pqxx::row& r) {
  return {r[0].as<std::string>(), r[1].as<std::string>(), r[2].as<std::string>(), r[3].as<std::int64_t>(),
          r[4].as<std::int64_t>(), r[5].as<std::int64_t>(), r[6].as<std::string>()};
}

class PostgresRepository final : public Repository {
 public:
  PostgresRepository(std::string url, std::vector<std::unique_ptr<pqxx::connection>> pool)
      : url_(std::move(url)), idle_(std::move(pool)) {}

  // Must succeed before the repository is used, because score writes draw from score_seq. An
  // existing sequence is left alone, so numbering goes on after a restart.
  Outcome<void> setUp() {
    return run([](pqxx::work& w) {
      w.exec(schemaSql());
      w.exec("CREATE SEQUENCE IF NOT EXISTS score_seq");
      w.commit();
    });
  }

  // No lookup comes first: a taken name surfaces as a unique violation, which run turns into a
  // Conflict, so two sign-ups racing for one name are settled by the database.
  Outcome<void> createUser(const UserRecord& u) override {
    return run([&](pqxx::work& w) {
      w.exec_params("INSERT INTO users (name, email, password_hash, created_at) VALUES ($1, $2, $3, $4)", u.name,
                    u.email, u.passwordHash, u.createdAt);
      w.commit();
    });
  }

  Outcome<std::optional<UserRecord>> findUser(const std::string& name) override {
    std::optional<UserRecord> out;
    // Reads do not commit; the rollback at the end of the transaction has nothing to undo.
    auto done = run([&](pqxx::work& w) {
      auto r = w.exec_params("SELECT name, email, password_hash, created_at FROM users WHERE name = $1", name);
      if (!r.empty())
        out = UserRecord{r[0][0].as<std::string>(), r[0][1].as<std::string>(), r[0][2].as<std::string>(),
                         r[0][3].as<std::int64_t>()};
    });
    // Keeps two cases apart: a failure means the database could not answer, an empty optional
    // means there is no such user. The other find methods do the same.
    if (!done) return done.failure();
    return out;
  }

  Outcome<void> storeSession(const std::string& idHash, const std::string& user, std::int64_t createdAt) override {
    return run([&](pqxx::work& w) {
      w.exec_params("INSERT INTO sessions (id_hash, user_name, created_at) VALUES ($1, $2, $3)", idHash, user, createdAt);
      w.commit();
    });
  }

  Outcome<std::optional<SessionRecord>> findSession(const std::string& idHash) override {
    std::optional<SessionRecord> out;
    auto done = run([&](pqxx::work& w) {
      auto r = w.exec_params("SELECT user_name, created_at FROM sessions WHERE id_hash = $1", idHash);
      if (!r.empty()) out = SessionRecord{r[0][0].as<std::string>(), r[0][1].as<std::int64_t>()};
    });
    if (!done) return done.failure();
    return out;
  }

  // Removes sessions made strictly before the given time and returns how many went; one made
  // exactly then stays.
  Outcome<std::int64_t> deleteSessionsBefore(std::int64_t createdBefore) override {
    std::int64_t removed = 0;
    auto done = run([&](pqxx::work& w) {
      removed = w.exec_params("DELETE FROM sessions WHERE created_at < $1", createdBefore).affected_rows();
      w.commit();
    });
    if (!done) return done.failure();
    return removed;
  }

  Outcome<void> insertDocument(const Document& d) override {
    return run([&](pqxx::work& w) {
      w.exec_params("INSERT INTO documents (id, db, collection, owner, json, created_at, updated_at)"
                    " VALUES ($1, $2, $3, $4, $5, $6, $7)",
                    d.id, d.database, d.collection, d.owner, d.json, d.createdAt, d.updatedAt);
      w.commit();
    });
  }

  // Inserts the document, or overwrites the one that has the same id. On an overwrite the stored
  // owner and created_at stay, while database, collection, text and updated_at take the new
  // values.
  Outcome<void> putDocument(const Document& d) override {
    return run([&](pqxx::work& w) {
      w.exec_params("INSERT INTO documents (id, db, collection, owner, json, created_at, updated_at)"
                    " VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (id) DO UPDATE SET db = excluded.db,"
                    " collection = excluded.collection, json = excluded.json, updated_at = excluded.updated_at",
                    d.id, d.database, d.collection, d.owner, d.json, d.createdAt, d.updatedAt);
      w.commit();
    });
  }

  Outcome<std::optional<Document>> findDocument(const std::string& database, const std::string& collection,
                                                const std::string& id) override {
    std::optional<Document> out;
    auto done = run([&](pqxx::work& w) {
      auto r = w.exec_params("SELECT id, db, collection, owner, json, created_at, updated_at FROM documents"
                             " WHERE db = $1 AND collection = $2 AND id = $3",
                             database, collection, id);
      if (!r.empty()) out = documentFrom(r[0]);
    });
    if (!done) return done.failure();
    return out;
  }

  // Writes and reads back in one statement, so the returned document is the row as this call left
  // it. An id that exists under another database or collection matches nothing and gives NotFound.
  Outcome<Document> updateDocument(const std::string& database, const std::string& collection, const std::string& id,
                                   const std::string& json, std::int64_t updatedAt) override {
    std::optional<Document> out;
    auto done = run([&](pqxx::work& w) {
      auto r = w.exec_params("UPDATE documents SET json = $1, updated_at = $2 WHERE db = $3 AND collection = $4 AND id = $5"
                             " RETURNING id, db, collection, owner, json, created_at, updated_at",
                             json, updatedAt, database, collection, id);
      if (!r.empty()) out = documentFrom(r[0]);
      w.commit();
    });
    if (!done) return done.failure();
    if (!out) return Failure{Failure::Kind::NotFound, "no such document"};
    return *out;
  }

  // The id settles the order of documents created at the same moment, so repeated reads list them
  // alike.
  Outcome<std::vector<Document>> documentsOf(const std::string& database, const std::string& collection,
                                             const std::string& owner) override {
    std::vector<Document> out;
    auto done = run([&](pqxx::work& w) {
      auto r = w.exec_params("SELECT id, db, collection, owner, json, created_at, updated_at FROM documents"
                             " WHERE db = $1 AND collection = $2 AND owner = $3 ORDER BY created_at, id",
                             database, collection, owner);
      for (const auto& row : r) out.push_back(documentFrom(row));
    });
    if (!done) return done.failure();
    return out;
  }

  // The seq in the argument is ignored; the database assigns one and the returned entry carries
  // it. A rolled-back insert still uses up its number, so seq may have gaps and only its order
  // means something.
  Outcome<ScoreEntry> insertScore(ScoreEntry e) override {
    auto done = run([&](pqxx::work& w) {
      auto r = w.exec_params("INSERT INTO scores (id, board, user_name, value, seq, created_at)"
                             " VALUES ($1, $2, $3, $4, nextval('score_seq'), $5) RETURNING seq",
                             e.id, e.board, e.user, e.value, e.createdAt);
      e.seq = r[0][0].as<std::int64_t>();
      w.commit();
    });
    if (!done) return done.failure();
    return e;
  }

  // Bulk insert through COPY, in one transaction: either all the entries are stored or none. Like
  // insertScore, it ignores the seq each entry brings.
  Outcome<void> insertScores(std::vector<ScoreEntry> entries) override {
    return run([&](pqxx::work& w) {
      // The numbers are drawn before the stream opens, because the connection can run no other
      // query while a COPY is under way. An empty list draws none and writes no rows.
      auto seqs = w.exec_params("SELECT nextval('score_seq') FROM generate_series(1, $1)",
                                static_cast<std::int64_t>(entries.size()));
      pqxx::stream_to stream(w, "scores", std::vector<std::string>{"id", "board", "user_name", "value", "seq", "created_at"});
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const ScoreEntry& e = entries[i];
        stream << std::make_tuple(e.id, e.board, e.user, e.value, seqs[static_cast<int>(i)][0].as<std::int64_t>(),
                                  e.createdAt);
      }
      // Ends the COPY and raises any error it met; this has to happen before the commit.
      stream.complete();
      w.commit();
    });
  }

  Outcome<std::optional<ScoreEntry>> findScore(const std::string& id) override {
    std::optional<ScoreEntry> out;
    auto done = run([&](pqxx::work& w) {
      auto r = w.exec_params(std::string("SELECT ") + kScoreColumns + " FROM scores WHERE id = $1", id);
      if (!r.empty()) out = scoreFrom(r[0]);
    });
    if (!done) return done.failure();
    return out;
  }

  // A changed value takes a fresh seq and so ranks behind entries that already hold that value;
  // writing the same value again keeps its place. An entry of 500 with seq 7 keeps 7 when set to
  // 500, but gets the next number when set to 600. The CASE compares with the old value, since SET
  // expressions see the row as it was before the update.
  Outcome<ScoreEntry> updateScore(const std::string& id, std::int64_t value) override {
    std::optional<ScoreEntry> out;
    auto done = run([&](pqxx::work& w) {
      auto r = w.exec_params(std::string("UPDATE scores SET seq = CASE WHEN value = $2 THEN seq ELSE nextval('score_seq') END,"
                                         " value = $2 WHERE id = $1 RETURNING ") + kScoreColumns,
                             id, value);
      if (!r.empty()) out = scoreFrom(r[0]);
      w.commit();
    });
    if (!done) return done.failure();
    if (!out) return Failure{Failure::Kind::NotFound, "no such score"};
    return *out;
  }

  // The highest value wins, and among equals the lowest seq. Of 900 with seq 9, 900 with seq 4 and
  // 700 with seq 2, the entry with seq 4 is returned.
  Outcome<std::optional<ScoreEntry>> bestScore(const std::string& board, const std::string& user) override {
    std::optional<ScoreEntry> out;
    auto done = run([&](pqxx::work& w) {
      auto r = w.exec_params(std::string("SELECT ") + kScoreColumns +
                                 " FROM scores WHERE board = $1 AND user_name = $2 ORDER BY value DESC, seq LIMIT 1",
                             board, user);
      if (!r.empty()) out = scoreFrom(r[0]);
    });
    if (!done) return done.failure();
    return out;
  }

  // DISTINCT ON keeps the first row of each board and user, so the ORDER BY must start with those
  // two columns and then follow the same rule as bestScore. The visitor runs while this call still
  // holds its connection; it should not call back into the repository, which could wait forever on
  // an exhausted pool.
  Outcome<void> forEachBestScore(const std::function<void(const ScoreEntry&)>& visit) override {
    return run([&](pqxx::work& w) {
      auto r = w.exec(std::string("SELECT DISTINCT ON (board, user_name) ") + kScoreColumns +
                      " FROM scores ORDER BY board, user_name, value DESC, seq");
      for (const auto& row : r) visit(scoreFrom(row));
    });
  }

  Outcome<std::optional<SlotRecord>> findSlot(const std::string& account, const std::string& slot) override {
    std::optional<SlotRecord> out;
    auto done = run([&](pqxx::work& w) { out = slotIn(w, account, slot, false); });
    if (!done) return done.failure();
    return out;
  }

  // Stores a save if the caller built it on the current version, or if the rule lets it overwrite.
  // With version 3 stored, a base of 3 writes version 4. A base of 2 under OlderWins changes
  // nothing and returns false with the stored version 3; under another rule it also writes version
  // 4.
  Outcome<CommitResult> commitSlot(const SlotRecord& update, std::int64_t baseVersion, ConflictRule rule) override {
    CommitResult result;
    auto done = run([&](pqxx::work& w) {
      // Makes the row exist, then holds its lock for the rest of the transaction.
      w.exec_params("INSERT INTO slots (account, slot, description, played_ms, modified_at, version, data)"
                    " VALUES ($1, $2, '', 0, 0, 0, '') ON CONFLICT DO NOTHING",
                    update.account, update.slot);
      // Read under the row lock, so two commits to one slot take turns and the second sees the
      // version the first wrote.
      std::optional<SlotRecord> stored = slotIn(w, update.account, update.slot, true);
      std::int64_t current = stored ? stored->version : 0;
      // A slot with no save yet has version 0 and cannot conflict: a base of 5 is accepted there
      // and becomes version 1.
      if (current != baseVersion && rule == ConflictRule::OlderWins && current != 0) {
        result = {false, *stored};
        w.commit();
        return;
      }
      SlotRecord next = update;
      // The version in `update` is ignored; the stored one always grows by one.
      next.version = current + 1;
      w.exec_params("UPDATE slots SET description = $3, played_ms = $4, modified_at = $5, version = $6, data = $7"
                    " WHERE account = $1 AND slot = $2",
                    next.account, next.slot, next.description, next.playedMs, next.modifiedAt, next.version,
                    next.dataBase64);
      w.commit();
      result = {true, next};
    });
    if (!done) return done.failure();
    return result;
  }

  // The batch shares one transaction, so an error in any event leaves none of them stored.
  Outcome<void> insertAnalytics(const std::vector<AnalyticsEvent>& events) override {
    return run([&](pqxx::work& w) {
      for (const AnalyticsEvent& e : events)
        w.exec_params("INSERT INTO analytics (account, name, data, time) VALUES ($1, $2, $3, $4)", e.account, e.name,
                      e.dataJson, e.time);
      w.commit();
    });
  }

  Outcome<std::int64_t> analyticsCount() override {
    std::int64_t n = 0;
    auto done = run([&](pqxx::work& w) { n = w.exec("SELECT count(*) FROM analytics")[0][0].as<std::int64_t>(); });
    if (!done) return done.failure();
    return n;
  }

 private:
  // The version > 0 condition hides the placeholder row commitSlot inserts, so a slot being
  // created reads as absent. With `lock`, the row stays locked until the caller's transaction
  // ends.
  static std::optional<SlotRecord> slotIn(pqxx::work& w, const std::string& account, const std::string& slot, bool lock) {
    auto r = w.exec_params(std::string("SELECT account, slot, description, played_ms, modified_at, version, data FROM slots"
                                       " WHERE account = $1 AND slot = $2 AND version > 0") +
                               (lock ? " FOR UPDATE" : ""),
                           account, slot);
    if (r.empty()) return std::nullopt;
    return slotFrom(r[0]);
  }

  // Runs `work` in a transaction on a pooled connection. A unique violation (a name or id
  // that is taken) becomes a Conflict, every other database error a Storage failure.
  template <class Work>
  Outcome<void> run(Work&& work) {
    std::unique_ptr<pqxx::connection> conn = acquire();
    // If reconnecting throws, conn still owns the closed connection. That one returns to the pool
    // and the next borrower tries again, so the pool does not shrink.
    try {
      // A connection the server dropped (a restart) is made anew.
      if (!conn->is_open()) conn = std::make_unique<pqxx::connection>(url_);
      // Lives inside the try block so that the transaction is finished before any of the release
      // calls hands the connection to another thread.
      pqxx::work w(*conn);
      work(w);
    } catch (const pqxx::unique_violation&) {
      release(std::move(conn));
      return Failure{Failure::Kind::Conflict, "the name or id is taken"};
    } catch (const std::exception& e) {
      // This handler must stay after the unique_violation one, which is also a std::exception and
      // would otherwise be caught here.
      release(std::move(conn));
      return storageFailure(e.what());
    }
    release(std::move(conn));
    return {};
  }

  // Blocks without a time limit until a connection is idle. The caller owns it from then on and
  // must pass it to release.
  std::unique_ptr<pqxx::connection> acquire() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [this] { return !idle_.empty(); });
    auto conn = std::move(idle_.back());
    idle_.pop_back();
    return conn;
  }

  void release(std::unique_ptr<pqxx::connection> conn) {
    {
      // The lock ends before the notify, so the woken thread does not run straight into a held
      // mutex. One returned connection can serve one waiter, hence notify_one.
      std::lock_guard lock(mutex_);
      idle_.push_back(std::move(conn));
    }
    available_.notify_one();
  }

  // Kept after start-up so that run can replace a dropped connection.
  std::string url_;
  std::mutex mutex_;
  std::condition_variable available_;
  // Holds only connections nobody has borrowed, and is guarded by mutex_.
  std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

}  // namespace

// Opens all the connections up front, so an unreachable server fails the start and not the first
// request. `connections` must be at least 1, because setUp already borrows one and would wait
// forever on an empty pool.
Outcome<std::unique_ptr<Repository>> openPostgresRepository(const std::string& url, int connections) {
  std::vector<std::unique_ptr<pqxx::connection>> pool;
  try {
    for (int i = 0; i < connections; ++i) pool.push_back(std::make_unique<pqxx::connection>(url));
  } catch (const std::exception& e) {
    return storageFailure(std::string("cannot connect to PostgreSQL: ") + e.what());
  }
  auto repo = std::make_unique<PostgresRepository>(url, std::move(pool));
  if (auto ready = repo->setUp(); !ready) return storageFailure("PostgreSQL: " + ready.failure().message);
  return std::unique_ptr<Repository>(std::move(repo));
}

}  // namespace backend
