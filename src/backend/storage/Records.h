#pragma once
// The rows the backend keeps. Times are Unix milliseconds.
#include <cstdint>
#include <string>

namespace backend {

struct UserRecord {
  std::string name;
  std::string email;
  std::string passwordHash;  // argon2id, libsodium's string form
  std::int64_t createdAt = 0;
};

// A sign-in, kept by the hash of its id. It stops working `session_lifetime_seconds` after
// `createdAt`.
struct SessionRecord {
  std::string user;
  std::int64_t createdAt = 0;
};

struct Document {
  std::string id;  // 24 hex digits
  std::string database;
  std::string collection;
  std::string owner;  // the user that inserted it; empty for the operator's own documents
  std::string json;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
};

// One entry on a score board. `seq` orders entries in time across the whole store: it is
// taken when the entry is saved and again whenever its value changes, so between two equal
// values the one reached first ranks higher.
struct ScoreEntry {
  std::string id;  // 24 hex digits
  std::string board;
  std::string user;
  std::int64_t value = 0;
  std::int64_t seq = 0;
  std::int64_t createdAt = 0;
};

// A saved-game slot of one account. `version` counts commits (0: never written).
struct SlotRecord {
  std::string account;
  std::string slot;
  std::string description;
  std::int64_t playedMs = 0;
  std::int64_t modifiedAt = 0;
  std::int64_t version = 0;
  std::string dataBase64;  // the bytes the game wrote, in Base64
};

// Which side wins when a commit was made from a version that is no longer the slot's.
enum class ConflictRule { OlderWins, NewerWins };

struct CommitResult {
  bool written = false;  // false: a conflict kept the stored version
  SlotRecord slot;       // the slot as it now is
};

struct AnalyticsEvent {
  std::string account;  // user or device that sent it
  std::string name;
  std::string dataJson;
  std::int64_t time = 0;
};

}  // namespace backend
