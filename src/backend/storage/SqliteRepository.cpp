#include "backend/storage/SqliteRepository.h"

#include <sqlite3.h>

#include <mutex>
#include <variant>

#include "backend/storage/Schema.h"

namespace backend {

namespace {

using Value = std::variant<std::int64_t, std::string>;

// One prepared statement, its parameters bound by position.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // A failed prepare is not reported here. Stepping a null statement returns a misuse code, so
    // the caller's usual check of the step result catches it.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  // Not copyable, because two copies would finalize the same statement.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool prepared() const { return stmt_ != nullptr; }
  Statement& bind(std::initializer_list<Value> values) {
    // SQLite numbers parameters from 1, so the values must be listed in the order of the question
    // marks in the SQL.
    int i = 1;
    for (const Value& v : values) {
      if (const auto* n = std::get_if<std::int64_t>(&v))
        sqlite3_bind_int64(stmt_, i++, *n);
      else {
        const std::string& s = std::get<std::string>(v);
        // SQLITE_TRANSIENT makes SQLite copy the text. The values live in a temporary list that is
        // gone when the bind call's statement ends, before the step reads them.
        sqlite3_bind_text(stmt_, i++, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return sqlite3_step(stmt_); }
  // Readies the statement for another row. SQLite refuses new bindings on a statement that has
  // been stepped and not reset, and a reset alone would keep the old values.
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string text(int column) const {
    // The length comes from the byte count and not from a terminator, so text with zero bytes in
    // it comes back whole. A NULL or empty column may give a null pointer, which becomes an empty
    // string.
    const void* p = sqlite3_column_blob(stmt_, column);
    int n = sqlite3_column_bytes(stmt_, column);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
  }
  std::string error() const { return sqlite3_errmsg(db_); }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Reads columns by position into the fields in their declared order, so `kScoreColumns` and
// ScoreEntry must change together.
ScoreEntry scoreFrom(const Statement& s) {
  return {s.text(0), s.text(1), s.text(2), s.integer(3), s.integer(4), s.integer(5)};
}

// Expects the column order used by `documentsOf` and `findDocumentLocked`: id, db, collection,
// owner, json, created_at, updated_at.
Document documentFrom(const Statement& s) {
  return {s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.integer(5), s.integer(6)};
}

SlotRecord slotFrom(const Statement& s) {
  return {s.text(0), s.text(1), s.text(2), s.integer(3), s.integer(4), s.integer(5), s.text(6)};
}

constexpr const char* kScoreColumns = "id, board, user_name, value, seq, created_at";

class SqliteRepository final : public Repository {
 public:
  explicit SqliteRepository(sqlite3* db) : db_(db) {}
  // Statements are locals of the methods and are finalized before those return, so none is left
  // open to stop the connection from closing.
  ~SqliteRepository() override { sqlite3_close(db_); }

  Outcome<void> setUp() {
    // In WAL mode, FULL syncs the log at each commit, which is what makes a write durable when the
    // call returns; a lower level could lose the latest commits on a power cut. The busy timeout
    // waits up to 5000 ms for a lock held by another connection.
    const std::string pragmas = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA busy_timeout=5000;";
    if (auto done = exec(pragmas); !done) return done;
    if (auto done = exec(schemaSql()); !done) return done;
    // The counter row is inserted only if missing, so reopening a file carries on from the last
    // sequence number and does not start again at 0.
    return exec("CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, n INTEGER NOT NULL);"
                "INSERT OR IGNORE INTO counters VALUES ('score_seq', 0);");
  }

  Outcome<void> createUser(const UserRecord& user) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO users (name, email, password_hash, created_at) VALUES (?, ?, ?, ?)");
    s.bind({user.name, user.email, user.passwordHash, user.createdAt});
    int rc = s.step();
    // The bound values are never NULL, so the constraint that can fail here is the primary key on
    // the name. Relying on the insert avoids a separate lookup first.
    if (rc == SQLITE_CONSTRAINT) return Failure{Failure::Kind::Conflict, "the user name is taken"};
    return done(s, rc);
  }

  Outcome<std::optional<UserRecord>> findUser(const std::string& name) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT name, email, password_hash, created_at FROM users WHERE name = ?");
    s.bind({name});
    int rc = s.step();
    if (rc == SQLITE_ROW) return std::optional<UserRecord>(UserRecord{s.text(0), s.text(1), s.text(2), s.integer(3)});
    // A missing user is a success with an empty optional; a failure means that the query itself
    // did not work.
    if (rc == SQLITE_DONE) return std::optional<UserRecord>();
    return storageFailure(s.error());
  }

  Outcome<void> storeSession(const std::string& idHash, const std::string& user, std::int64_t createdAt) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO sessions (id_hash, user_name, created_at) VALUES (?, ?, ?)");
    s.bind({idHash, user, createdAt});
    return done(s, s.step());
  }

  Outcome<std::optional<SessionRecord>> findSession(const std::string& idHash) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT user_name, created_at FROM sessions WHERE id_hash = ?");
    s.bind({idHash});
    int rc = s.step();
    if (rc == SQLITE_ROW) return std::optional<SessionRecord>(SessionRecord{s.text(0), s.integer(1)});
    if (rc == SQLITE_DONE) return std::optional<SessionRecord>();
    return storageFailure(s.error());
  }

  Outcome<std::int64_t> deleteSessionsBefore(std::int64_t createdBefore) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "DELETE FROM sessions WHERE created_at < ?");
    s.bind({createdBefore});
    if (auto r = done(s, s.step()); !r) return r.failure();
    // The change count belongs to the connection, not the statement, so it has to be read before
    // the mutex is released and another call writes.
    return static_cast<std::int64_t>(sqlite3_changes(db_));
  }

  Outcome<void> insertDocument(const Document& d) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO documents (id, db, collection, owner, json, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    s.bind({d.id, d.database, d.collection, d.owner, d.json, d.createdAt, d.updatedAt});
    int rc = s.step();
    if (rc == SQLITE_CONSTRAINT) return Failure{Failure::Kind::Conflict, "a document with that id exists"};
    return done(s, rc);
  }

  Outcome<void> putDocument(const Document& d) override {
    std::lock_guard lock(mutex_);
    // On an existing id, owner and created_at are left out of the update and keep their stored
    // values. A document created at 100 and put again with times 200 and 200 ends with createdAt
    // 100 and updatedAt 200.
    Statement s(db_,
                "INSERT INTO documents (id, db, collection, owner, json, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)"
                " ON CONFLICT (id) DO UPDATE SET db = excluded.db, collection = excluded.collection,"
                " json = excluded.json, updated_at = excluded.updated_at");
    s.bind({d.id, d.database, d.collection, d.owner, d.json, d.createdAt, d.updatedAt});
    return done(s, s.step());
  }

  Outcome<std::optional<Document>> findDocument(const std::string& database, const std::string& collection,
                                                const std::string& id) override {
    std::lock_guard lock(mutex_);
    return findDocumentLocked(database, collection, id);
  }

  Outcome<Document> updateDocument(const std::string& database, const std::string& collection, const std::string& id,
                                   const std::string& json, std::int64_t updatedAt) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "UPDATE documents SET json = ?, updated_at = ? WHERE db = ? AND collection = ? AND id = ?");
    s.bind({json, updatedAt, database, collection, id});
    if (int rc = s.step(); rc != SQLITE_DONE) return storageFailure(s.error());
    // SQLite counts the rows matched by the WHERE clause, even if the new text equals the old, so
    // zero means that no such document exists in that database and collection.
    if (sqlite3_changes(db_) == 0) return Failure{Failure::Kind::NotFound, "no such document"};
    auto found = findDocumentLocked(database, collection, id);
    if (!found) return found.failure();
    return *found.value();
  }

  Outcome<std::vector<Document>> documentsOf(const std::string& database, const std::string& collection,
                                             const std::string& owner) override {
    std::lock_guard lock(mutex_);
    // Sorting by id as well gives documents created in the same millisecond a fixed order.
    Statement s(db_,
                "SELECT id, db, collection, owner, json, created_at, updated_at FROM documents"
                " WHERE db = ? AND collection = ? AND owner = ? ORDER BY created_at, id");
    s.bind({database, collection, owner});
    std::vector<Document> out;
    int rc;
    while ((rc = s.step()) == SQLITE_ROW) out.push_back(documentFrom(s));
    // The loop ends on any code but a row. Only SQLITE_DONE means the list is complete; otherwise
    // the rows read so far are dropped.
    if (rc != SQLITE_DONE) return storageFailure(s.error());
    return out;
  }

  Outcome<ScoreEntry> insertScore(ScoreEntry entry) override {
    std::lock_guard lock(mutex_);
    // Declared after the lock, so it is destroyed first and a rollback still runs under the mutex.
    // The counter and the new row share the transaction, so a failed insert gives its number back.
    Transaction tx(*this);
    auto seq = takeSeq(1);
    if (!seq) return seq.failure();
    entry.seq = seq.value();
    Statement s(db_, "INSERT INTO scores (id, board, user_name, value, seq, created_at) VALUES (?, ?, ?, ?, ?, ?)");
    s.bind({entry.id, entry.board, entry.user, entry.value, entry.seq, entry.createdAt});
    if (s.step() != SQLITE_DONE) return storageFailure(s.error());
    if (auto committed = tx.commit(); !committed) return committed.failure();
    return entry;
  }

  Outcome<void> insertScores(std::vector<ScoreEntry> entries) override {
    std::lock_guard lock(mutex_);
    Transaction tx(*this);
    auto last = takeSeq(static_cast<std::int64_t>(entries.size()));
    if (!last) return last.failure();
    // Takes the whole block of numbers with one update, then counts up from just before it. With
    // the counter at 10 and three entries, `last` is 13, `seq` starts at 10 and the entries get
    // 11, 12 and 13. One failed row undoes the whole load.
    std::int64_t seq = last.value() - static_cast<std::int64_t>(entries.size());
    Statement s(db_, "INSERT INTO scores (id, board, user_name, value, seq, created_at) VALUES (?, ?, ?, ?, ?, ?)");
    for (ScoreEntry& e : entries) {
      e.seq = ++seq;
      s.bind({e.id, e.board, e.user, e.value, e.seq, e.createdAt});
      if (s.step() != SQLITE_DONE) return storageFailure(s.error());
      s.reset();
    }
    return tx.commit();
  }

  Outcome<std::optional<ScoreEntry>> findScore(const std::string& id) override {
    std::lock_guard lock(mutex_);
    return findScoreLocked(id);
  }

  Outcome<ScoreEntry> updateScore(const std::string& id, std::int64_t value) override {
    std::lock_guard lock(mutex_);
    Transaction tx(*this);
    auto found = findScoreLocked(id);
    if (!found) return found.failure();
    if (!found.value()) return Failure{Failure::Kind::NotFound, "no such score"};
    ScoreEntry entry = *found.value();
    // Sending the same value again keeps the old seq, so an entry does not lose its place among
    // equal scores.
    if (entry.value != value) {
      auto seq = takeSeq(1);
      if (!seq) return seq.failure();
      entry.seq = seq.value();
      entry.value = value;
      Statement s(db_, "UPDATE scores SET value = ?, seq = ? WHERE id = ?");
      s.bind({entry.value, entry.seq, id});
      if (s.step() != SQLITE_DONE) return storageFailure(s.error());
    }
    if (auto committed = tx.commit(); !committed) return committed.failure();
    return entry;
  }

  Outcome<std::optional<ScoreEntry>> bestScore(const std::string& board, const std::string& user) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string("SELECT ") + kScoreColumns +
                      " FROM scores WHERE board = ? AND user_name = ? ORDER BY value DESC, seq LIMIT 1").c_str());
    s.bind({board, user});
    int rc = s.step();
    if (rc == SQLITE_ROW) return std::optional<ScoreEntry>(scoreFrom(s));
    if (rc == SQLITE_DONE) return std::optional<ScoreEntry>();
    return storageFailure(s.error());
  }

  // Sorts so that each user's best entry on a board comes first in its group, then visits only the
  // first row of the group. Values 50, 40 and 40 for one user and board give one visit, with 50.
  // The visitor runs with the mutex held, so it must not call this repository, or it would
  // deadlock.
  Outcome<void> forEachBestScore(const std::function<void(const ScoreEntry&)>& visit) override {
    std::lock_guard lock(mutex_);
    Statement s(db_, (std::string("SELECT ") + kScoreColumns +
                      " FROM scores ORDER BY board, user_name, value DESC, seq").c_str());
    int rc;
    std::string board, user;
    bool first = true;
    while ((rc = s.step()) == SQLITE_ROW) {
      ScoreEntry e = scoreFrom(s);
      // `first` is needed because a board and user that are both empty would otherwise look the
      // same as the starting values and be skipped.
      if (first || e.board != board || e.user != user) visit(e);
      first = false;
      board = e.board;
      user = e.user;
    }
    return done(s, rc);
  }

  Outcome<std::optional<SlotRecord>> findSlot(const std::string& account, const std::string& slot) override {
    std::lock_guard lock(mutex_);
    return findSlotLocked(account, slot);
  }

  Outcome<CommitResult> commitSlot(const SlotRecord& update, std::int64_t baseVersion, ConflictRule rule) override {
    std::lock_guard lock(mutex_);
    Transaction tx(*this);
    auto stored = findSlotLocked(update.account, update.slot);
    if (!stored) return stored.failure();
    // A slot with no row counts as version 0, matching a base version of 0 for a first write.
    std::int64_t current = stored.value() ? stored.value()->version : 0;
    // With version 5 stored and a commit based on 3, OlderWins returns the stored slot unwritten,
    // while NewerWins overwrites it as version 6. If there is no row, there is nothing to keep, so
    // the write goes ahead as version 1 whatever the base.
    if (current != baseVersion && rule == ConflictRule::OlderWins && stored.value())
      return CommitResult{false, *stored.value()};
    SlotRecord next = update;
    next.version = current + 1;
    Statement s(db_,
                "INSERT INTO slots (account, slot, description, played_ms, modified_at, version, data)"
                " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (account, slot) DO UPDATE SET description = excluded.description,"
                " played_ms = excluded.played_ms, modified_at = excluded.modified_at, version = excluded.version,"
                " data = excluded.data");
    s.bind({next.account, next.slot, next.description, next.playedMs, next.modifiedAt, next.version, next.dataBase64});
    if (s.step() != SQLITE_DONE) return storageFailure(s.error());
    if (auto committed = tx.commit(); !committed) return committed.failure();
    return CommitResult{true, next};
  }

  Outcome<void> insertAnalytics(const std::vector<AnalyticsEvent>& events) override {
    std::lock_guard lock(mutex_);
    // One transaction for the batch: either all its events are stored or none, and there is one
    // sync to disk in place of one for each event.
    Transaction tx(*this);
    Statement s(db_, "INSERT INTO analytics (account, name, data, time) VALUES (?, ?, ?, ?)");
    for (const AnalyticsEvent& e : events) {
      s.bind({e.account, e.name, e.dataJson, e.time});
      if (s.step() != SQLITE_DONE) return storageFailure(s.error());
      s.reset();
    }
    return tx.commit();
  }

  Outcome<std::int64_t> analyticsCount() override {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT count(*) FROM analytics");
    if (s.step() != SQLITE_ROW) return storageFailure(s.error());
    return s.integer(0);
  }

 private:
  // Rolls back unless committed.
  class Transaction {
   public:
    // IMMEDIATE asks for the write lock at the start and not at the first write, so what a method
    // reads is still current when it writes. Transactions do not nest, so a method holding one
    // must not call another that opens its own.
    explicit Transaction(SqliteRepository& repo) : repo_(repo) { repo_.exec("BEGIN IMMEDIATE"); }
    ~Transaction() {
      if (!done_) repo_.exec("ROLLBACK");
    }
    Outcome<void> commit() {
      done_ = true;
      return repo_.exec("COMMIT");
    }

   private:
    SqliteRepository& repo_;
    bool done_ = false;
  };

  // Runs a string of several statements in order and stops at the first error. It takes no
  // parameters, so it is for fixed SQL only.
  Outcome<void> exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return {};
    // The message is SQLite's own allocation, so it is copied before being freed.
    std::string why = message ? message : "sqlite error";
    sqlite3_free(message);
    return storageFailure(why);
  }

  static Outcome<void> done(const Statement& s, int rc) {
    if (rc == SQLITE_DONE) return {};
    return storageFailure(s.error());
  }

  // Advances the sequence by `count`; the last number taken.
  Outcome<std::int64_t> takeSeq(std::int64_t count) {
    // Adds and reads back in one statement. With the counter at 7 and a count of 3 it returns 10,
    // and the caller owns 8 to 10. Call it inside a transaction, so the numbers and the rows using
    // them are saved together.
    Statement s(db_, "UPDATE counters SET n = n + ? WHERE name = 'score_seq' RETURNING n");
    s.bind({count});
    if (s.step() != SQLITE_ROW) return storageFailure(s.error());
    return s.integer(0);
  }

  // For callers that already hold the mutex, such as `updateDocument`. The mutex is not recursive,
  // so calling `findDocument` from there would lock up.
  Outcome<std::optional<Document>> findDocumentLocked(const std::string& database, const std::string& collection,
                                                      const std::string& id) {
    Statement s(db_,
                "SELECT id, db, collection, owner, json, created_at, updated_at FROM documents"
                " WHERE db = ? AND collection = ? AND id = ?");
    s.bind({database, collection, id});
    int rc = s.step();
    if (rc == SQLITE_ROW) return std::optional<Document>(documentFrom(s));
    if (rc == SQLITE_DONE) return std::optional<Document>();
    return storageFailure(s.error());
  }

  Outcome<std::optional<ScoreEntry>> findScoreLocked(const std::string& id) {
    Statement s(db_, (std::string("SELECT ") + kScoreColumns + " FROM scores WHERE id = ?").c_str());
    s.bind({id});
    int rc = s.step();
    if (rc == SQLITE_ROW) return std::optional<ScoreEntry>(scoreFrom(s));
    if (rc == SQLITE_DONE) return std::optional<ScoreEntry>();
    return storageFailure(s.error());
  }

  // Lets `commitSlot` read the stored version under the same lock and transaction as its write.
  Outcome<std::optional<SlotRecord>> findSlotLocked(const std::string& account, const std::string& slot) {
    Statement s(db_,
                "SELECT account, slot, description, played_ms, modified_at, version, data FROM slots"
                " WHERE account = ? AND slot = ?");
    s.bind({account, slot});
    int rc = s.step();
    if (rc == SQLITE_ROW) return std::optional<SlotRecord>(slotFrom(s));
    if (rc == SQLITE_DONE) return std::optional<SlotRecord>();
    return storageFailure(s.error());
  }

  sqlite3* db_;
  std::mutex mutex_;
};

}  // namespace

Outcome<std::unique_ptr<Repository>> openSqliteRepository(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    std::string why = db ? sqlite3_errmsg(db) : "out of memory";
    // SQLite can hand back a connection even when opening fails, and it must still be closed;
    // closing a null one does nothing.
    sqlite3_close(db);
    return storageFailure("cannot open " + file.string() + ": " + why);
  }
  // The repository owns the connection from here, so if setup fails its destructor closes it.
  auto repo = std::make_unique<SqliteRepository>(db);
  if (auto ready = repo->setUp(); !ready) return storageFailure(file.string() + ": " + ready.failure().message);
  return std::unique_ptr<Repository>(std::move(repo));
}

}  // namespace backend
