#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <spdlog/logger.h>
#include <spdlog/spdlog.h>

#include "engine/core/Result.h"
#include "engine/prefs/WalCommitWatch.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The device's plain key-value preference store: text keys, each holding one string,
// integer or float, kept in one SQLite file (table prefs (key TEXT PRIMARY KEY, value)).
//
// Promises:
// - a write is on disk when the call returns (WAL journal, synchronous=FULL), so a process
//   killed right after loses nothing it was told was written;
// - a read of an absent key, or of an entry of another type than asked, gives the
//   caller's default; the store never converts one type into another; find tells an
//   absent key from a read that failed, for callers to whom that matters;
// - keys and values go to SQL only as bound parameters;
// - a read sees every write that returned, from this process or another (a support tool):
//   entries read since the last commit anyone made are answered from memory, and any
//   commit, seen in the file's WAL index, sends the next read back to the file.
//
// One store per device, used from that device's main thread. Move-only.
class PreferenceStore {
 public:
  using Value = std::variant<std::string, std::int64_t, double>;
  struct Entry {
    std::string key;
    Value value;
  };

  // Opens or creates the store file. Fails with a clear message when the file cannot be
  // created or written, or is not a preference store. Reads that fail are told to `log`
  // (the device's log), which must outlive the store.
  static Result<PreferenceStore> open(const std::filesystem::path& file,
                                      spdlog::logger& log = *spdlog::default_logger());
  // Opens an existing store for reading only: the file, its journal mode and its table stay
  // exactly as they are, and a read-only file or folder is no obstacle. A file that does not
  // exist reads as an empty store (nothing is created). Writes fail.
  static Result<PreferenceStore> openReadOnly(const std::filesystem::path& file,
                                              spdlog::logger& log = *spdlog::default_logger());
  // A store that lives only as long as the object (tests, tools).
  static Result<PreferenceStore> inMemory(spdlog::logger& log = *spdlog::default_logger());

  PreferenceStore(PreferenceStore&&) noexcept;
  PreferenceStore& operator=(PreferenceStore&&) noexcept;
  ~PreferenceStore();

  // The entry as stored, of whatever type; empty when absent. Fails when the file cannot
  // be read or the entry holds no value at all (NULL, never written by the game).
  Result<std::optional<Value>> find(std::string_view key) const;

  // Conveniences over find: a read that fails is logged and reads as absent.
  bool hasKey(std::string_view key) const;
  std::string getString(std::string_view key, std::string_view defaultValue) const;
  int getInt(std::string_view key, int defaultValue) const;
  float getFloat(std::string_view key, float defaultValue) const;

  // Each replaces any earlier entry under the key, whatever its type. A float that is not a
  // number (NaN, an infinity) is refused.
  Result<void> setString(std::string_view key, std::string_view value);
  Result<void> setInt(std::string_view key, int value);
  Result<void> setFloat(std::string_view key, float value);

  // Every entry in key order, for support tools.
  Result<std::vector<Entry>> entries() const;

  // Where the store lives; empty for an in-memory store.
  const std::filesystem::path& file() const { return file_; }

 private:
  struct Statements;
  PreferenceStore();
  static Result<PreferenceStore> openAt(const std::string& location, const std::filesystem::path& file,
                                        spdlog::logger& log, bool readOnly = false);
  Result<void> set(std::string_view key, const Value& value);
  Result<std::optional<Value>> readFile(std::string_view key) const;
  std::optional<Value> get(std::string_view key) const;

  struct DatabaseClose {
    void operator()(sqlite3* db) const;
  };
  std::filesystem::path file_;
  spdlog::logger* log_ = nullptr;
  std::unique_ptr<sqlite3, DatabaseClose> db_;
  std::unique_ptr<Statements> statements_;
  // After db_: closed first, while the connection still holds the index open.
  std::optional<WalCommitWatch> watch_;
  mutable std::optional<WalCommitWatch::Mark> seenAt_;
  mutable std::map<std::string, std::optional<Value>, std::less<>> seen_;
};

}  // namespace engine
