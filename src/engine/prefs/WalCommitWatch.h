#pragma once
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>

namespace engine {

// Tells, without a lock or a system call, whether anyone has committed to a WAL-mode SQLite
// database since an earlier look: this process or another, through any connection.
//
// It reads the header of the database's WAL index (the "-shm" file every connection maps):
// each commit, and each restart of the log, rewrites that header before any reader can see
// the new data, so an unchanged header means unchanged data. Its layout is part of SQLite's
// documented file format, shared by every version that opens the file at once.
//
// The watch must be opened after, and closed before, a connection of this process that keeps
// the database open: that connection keeps the index file from being truncated under the map.
class WalCommitWatch {
 public:
  // The header as read: equal marks, equal data.
  using Mark = std::array<std::byte, 48>;

  // Empty when the database has no WAL index to read (not in WAL mode, not on a local disk).
  static std::optional<WalCommitWatch> open(const std::filesystem::path& database);

  WalCommitWatch(WalCommitWatch&& other) noexcept;
  WalCommitWatch& operator=(WalCommitWatch&& other) noexcept;
  WalCommitWatch(const WalCommitWatch&) = delete;
  WalCommitWatch& operator=(const WalCommitWatch&) = delete;
  ~WalCommitWatch();

  // The header now; empty while a writer is halfway through rewriting it, or before the index
  // was first built. An empty mark matches nothing, so the caller asks SQLite.
  std::optional<Mark> now() const;

 private:
  explicit WalCommitWatch(const void* map) : map_(map) {}
  const void* map_ = nullptr;
};

}  // namespace engine
