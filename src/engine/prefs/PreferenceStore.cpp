#include "engine/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <cmath>

namespace engine {

namespace {

struct StatementFinalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalize>;

// Leaves a cached statement ready for its next use however the call ends.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // Static binding: the text outlives the step, and StatementUse clears it after.
  sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  const int size = sqlite3_column_bytes(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

// NULL is absent from the game's types; the caller decides what it means.
std::optional<PreferenceStore::Value> columnValue(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT: return sqlite3_column_double(statement, column);
    case SQLITE_NULL: return std::nullopt;
    default: return columnText(statement, column);
  }
}

Result<void> execute(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
  Error error{message ? message : sqlite3_errmsg(db)};
  sqlite3_free(message);
  return error;
}

Result<Statement> prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                         nullptr) != SQLITE_OK) {
    return Error{sqlite3_errmsg(db)};
  }
  return Statement(statement);
}

}  // namespace

struct PreferenceStore::Statements {
  Statement select;
  Statement upsert;
  Statement list;
};

void PreferenceStore::DatabaseClose::operator()(sqlite3* db) const {
  // close_v2 waits for statements still alive, so member order never matters.
  sqlite3_close_v2(db);
}

PreferenceStore::PreferenceStore() = default;
PreferenceStore::PreferenceStore(PreferenceStore&&) noexcept = default;
PreferenceStore& PreferenceStore::operator=(PreferenceStore&&) noexcept = default;
PreferenceStore::~PreferenceStore() = default;

Result<PreferenceStore> PreferenceStore::open(const std::filesystem::path& file, spdlog::logger& log) {
  return openAt(file.string(), file, log);
}

Result<PreferenceStore> PreferenceStore::openReadOnly(const std::filesystem::path& file, spdlog::logger& log) {
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) {
    // Nothing stored yet: every read gives its default, as the game's would.
    auto empty = openAt(":memory:", {}, log);
    if (empty) empty.value().file_ = file;
    return empty;
  }
  return openAt(file.string(), file, log, true);
}

Result<PreferenceStore> PreferenceStore::inMemory(spdlog::logger& log) { return openAt(":memory:", {}, log); }

Result<PreferenceStore> PreferenceStore::openAt(const std::string& location, const std::filesystem::path& file,
                                                spdlog::logger& log, bool readOnly) {
  const std::string where = file.empty() ? std::string("in memory") : "at " + file.string();
  const auto failure = [&where](std::string_view why) {
    return Error{"cannot open the preference store " + where + ": " + std::string(why)};
  };

  PreferenceStore store;
  store.file_ = file;
  store.log_ = &log;
  sqlite3* db = nullptr;
  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const int opened = sqlite3_open_v2(location.c_str(), &db, flags, nullptr);
  store.db_.reset(db);
  if (opened != SQLITE_OK) return failure(db ? sqlite3_errmsg(db) : sqlite3_errstr(opened));

  // A support tool and the game may touch the file at the same moment: wait, do not fail.
  sqlite3_busy_timeout(db, 5000);
  // WAL with a full sync at every commit: a write that returned survives a crash, and each
  // write costs one sync of the journal rather than two of the database.
  const char* setup = file.empty() ? "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value)"
                                   : "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                                     "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, value)";
  // A reader leaves the file as it found it: no journal switch, no table made.
  if (auto done = readOnly ? Result<void>() : execute(db, setup); !done) return failure(done.error().message);

  auto statements = std::make_unique<Statements>();
  for (auto [target, sql] : {std::pair{&statements->select, "SELECT value FROM prefs WHERE key = ?1"},
                             std::pair{&statements->upsert,
                                       "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
                             std::pair{&statements->list, "SELECT key, value FROM prefs ORDER BY key"}}) {
    auto prepared = prepare(db, sql);
    if (!prepared) return failure(readOnly ? "it is not a preference store (" + prepared.error().message + ")"
                                           : prepared.error().message);
    *target = std::move(prepared).value();
  }
  store.statements_ = std::move(statements);
  // The setup above opened the WAL index; a reader leaves remembering to the writers.
  if (!file.empty() && !readOnly) store.watch_ = WalCommitWatch::open(location);
  return store;
}

Result<std::optional<PreferenceStore::Value>> PreferenceStore::find(std::string_view key) const {
  // Taken before the read: a commit after it and before the read leaves a newer entry under
  // an older mark, which the next look finds changed. Never the other way round.
  const auto mark = watch_ ? watch_->now() : std::nullopt;
  if (mark && mark == seenAt_) {
    if (auto known = seen_.find(key); known != seen_.end()) return known->second;
  } else {
    seen_.clear();
    seenAt_ = mark;
  }
  auto read = readFile(key);
  if (read && mark) seen_.emplace(std::string(key), read.value());
  return read;
}

Result<std::optional<PreferenceStore::Value>> PreferenceStore::readFile(std::string_view key) const {
  sqlite3_stmt* select = statements_->select.get();
  StatementUse use(select);
  bindText(select, 1, key);
  const int step = sqlite3_step(select);
  if (step == SQLITE_DONE) return std::optional<Value>();
  if (step != SQLITE_ROW) {
    return Error{"cannot read the preference \"" + std::string(key) + "\": " + sqlite3_errmsg(db_.get())};
  }
  auto value = columnValue(select, 0);
  if (!value) return Error{"the preference \"" + std::string(key) + "\" holds no value"};
  return value;
}

std::optional<PreferenceStore::Value> PreferenceStore::get(std::string_view key) const {
  auto found = find(key);
  if (!found) {
    log_->warn("preference store: {}", found.error().message);
    return std::nullopt;
  }
  return std::move(found).value();
}

bool PreferenceStore::hasKey(std::string_view key) const { return get(key).has_value(); }

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
  const auto value = get(key);
  const auto* text = value ? std::get_if<std::string>(&*value) : nullptr;
  return text ? *text : std::string(defaultValue);
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
  const auto value = get(key);
  const auto* number = value ? std::get_if<std::int64_t>(&*value) : nullptr;
  // setInt never writes a wider number; one that is wider was not written by the game.
  if (!number || *number < INT32_MIN || *number > INT32_MAX) return defaultValue;
  return static_cast<int>(*number);
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
  const auto value = get(key);
  const auto* number = value ? std::get_if<double>(&*value) : nullptr;
  // An infinity (or a double past the float range) was not written by the game.
  if (!number || !std::isfinite(static_cast<float>(*number))) return defaultValue;
  return static_cast<float>(*number);
}

Result<void> PreferenceStore::setString(std::string_view key, std::string_view value) {
  return set(key, std::string(value));
}

Result<void> PreferenceStore::setInt(std::string_view key, int value) {
  return set(key, static_cast<std::int64_t>(value));
}

Result<void> PreferenceStore::setFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    return Error{"the preference \"" + std::string(key) + "\" cannot hold " + (std::isnan(value) ? "NaN" : "an infinity") +
                 ": only numbers are stored"};
  }
  return set(key, static_cast<double>(value));
}

Result<void> PreferenceStore::set(std::string_view key, const Value& value) {
  seen_.clear();
  seenAt_.reset();
  sqlite3_stmt* upsert = statements_->upsert.get();
  StatementUse use(upsert);
  bindText(upsert, 1, key);
  if (const auto* text = std::get_if<std::string>(&value)) {
    bindText(upsert, 2, *text);
  } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    sqlite3_bind_int64(upsert, 2, *integer);
  } else {
    sqlite3_bind_double(upsert, 2, std::get<double>(value));
  }
  if (sqlite3_step(upsert) != SQLITE_DONE) {
    return Error{"cannot write the preference \"" + std::string(key) + "\": " + sqlite3_errmsg(db_.get())};
  }
  return {};
}

Result<std::vector<PreferenceStore::Entry>> PreferenceStore::entries() const {
  sqlite3_stmt* list = statements_->list.get();
  StatementUse use(list);
  std::vector<Entry> all;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(list)) == SQLITE_ROW) {
    // A NULL value was not written by the game; list it as empty text rather than hide it.
    all.push_back({columnText(list, 0), columnValue(list, 1).value_or(std::string())});
  }
  if (step != SQLITE_DONE) return Error{std::string("cannot list the preference store: ") + sqlite3_errmsg(db_.get())};
  return all;
}

}  // namespace engine
