#pragma once
// The backend's operations, apart from HTTP: accounts and sessions, documents, score boards
// with their rank index, saved-game slots, analytics. Inputs are the parsed request; every
// answer is a status and a JSON body. The caller (the user a valid session belongs to) has
// been checked before a user operation is called; operations that touch one user's data
// refuse any other caller.
#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/ranks/RankIndex.h"
#include "backend/server/BackendSettings.h"
#include "backend/storage/Repository.h"

namespace backend {

struct ServiceReply {
  int status = 200;
  nlohmann::json body = nlohmann::json::object();
};

// One row of a board as the public page shows it.
struct BoardRow {
  std::int64_t rank = 0;
  std::string name;  // the display name from the user's name document
  std::int64_t points = 0;
};

inline constexpr const char* kUserDatabase = "USERDETAILS";
inline constexpr const char* kUserCollection = "UserName";

class BackendService {
 public:
  // Opens the store and the rank index the settings name and fills the index.
  static Outcome<std::unique_ptr<BackendService>> open(const BackendSettings& settings);
  BackendService(const BackendSettings& settings, std::unique_ptr<Repository> store, std::unique_ptr<RankIndex> ranks);

  const BackendSettings& settings() const { return settings_; }
  Repository& store() { return *store_; }
  RankIndex& ranks() { return *ranks_; }

  // Whose a session id is: the user, or why nobody's (never made, forgotten, or too old).
  struct SessionCheck {
    enum class State { Valid, Unknown, Expired } state = State::Unknown;
    std::string user;
  };
  SessionCheck checkSession(const std::string& sessionId);

  ServiceReply createUser(const nlohmann::json& body);
  ServiceReply authenticate(const nlohmann::json& body);

  ServiceReply insertDocument(const std::string& caller, const std::string& database, const std::string& collection,
                              const nlohmann::json& body);
  ServiceReply updateDocument(const std::string& caller, const std::string& database, const std::string& collection,
                              const std::string& id, const nlohmann::json& body);
  ServiceReply findDocument(const std::string& database, const std::string& collection, const std::string& id);
  ServiceReply versionDocument();

  ServiceReply saveScore(const std::string& caller, const nlohmann::json& body);
  ServiceReply editScore(const std::string& caller, const std::string& id, const nlohmann::json& body);
  // With `database` and `collection` set, each entry carries that user's documents there.
  ServiceReply top(const std::string& board, std::size_t n, const std::string& database, const std::string& collection);
  ServiceReply rank(const std::string& board, const std::string& user);

  ServiceReply openSlot(const std::string& caller, const std::string& slot);
  ServiceReply readSlot(const std::string& caller, const std::string& slot);
  ServiceReply commitSlot(const std::string& caller, const std::string& slot, const nlohmann::json& body);

  ServiceReply analytics(const std::string& account, const nlohmann::json& body);

  // The first `n` of a board with display names, for the public page.
  std::vector<BoardRow> boardRows(const std::string& board, std::size_t n);

  // A name fit for a board, database, collection or slot: letters, digits, '_' and '-'.
  bool validName(const std::string& name) const;

 private:
  ServiceReply fail(int status, const std::string& message) const;
  ServiceReply storageFault(const Failure& failure) const;
  // Keeps the index in step after one of the user's entries on `board` was written.
  Outcome<void> refreshBest(const ScoreEntry& written, bool mayHaveFallen);
  Outcome<std::vector<Document>> documentsOf(const std::string& database, const std::string& collection,
                                             const std::string& owner);
  void forgetDocuments(const std::string& database, const std::string& collection, const std::string& owner);
  Outcome<void> writeVersionDocument();
  // Keeps a new sign-in, and now and then forgets those past their lifetime.
  Outcome<std::string> startSession(const std::string& user);
  bool expired(std::int64_t createdAtMs, std::int64_t nowMs) const;

  BackendSettings settings_;
  std::unique_ptr<Repository> store_;
  std::unique_ptr<RankIndex> ranks_;

  std::mutex scoreWrites_;  // one score write at a time keeps the index and the store in step

  std::mutex cacheMutex_;  // sessions and documents read often and change rarely
  std::unordered_map<std::string, SessionRecord> sessions_;
  std::int64_t sessionsPrunedAt_ = 0;
  struct CachedDocuments {
    std::vector<Document> documents;
    std::chrono::steady_clock::time_point readAt;
  };
  std::unordered_map<std::string, CachedDocuments> documents_;
};

// 24 random hex digits: ids of documents and score entries.
std::string newRecordId();
std::int64_t nowMs();

}  // namespace backend
