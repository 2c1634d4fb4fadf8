#pragma once
// Everything the backend stores, behind one interface: SQLite in a file or PostgreSQL.
// Every call is safe from several threads. A write is durable when the call returns.
// Statements are parameterised; no outside text is ever spliced into SQL.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/common/Outcome.h"
#include "backend/storage/Records.h"

namespace backend {

class Repository {
 public:
  virtual ~Repository() = default;

  // Conflict when the name is taken.
  virtual Outcome<void> createUser(const UserRecord& user) = 0;
  virtual Outcome<std::optional<UserRecord>> findUser(const std::string& name) = 0;

  // Sessions are kept by the hash of their id, never the id itself.
  virtual Outcome<void> storeSession(const std::string& idHash, const std::string& user, std::int64_t createdAt) = 0;
  virtual Outcome<std::optional<SessionRecord>> findSession(const std::string& idHash) = 0;
  // Forgets sessions made before `createdBefore`; how many there were.
  virtual Outcome<std::int64_t> deleteSessionsBefore(std::int64_t createdBefore) = 0;

  virtual Outcome<void> insertDocument(const Document& document) = 0;
  // Inserts, or replaces the text of the document with that id (the operator's documents).
  virtual Outcome<void> putDocument(const Document& document) = 0;
  virtual Outcome<std::optional<Document>> findDocument(const std::string& database, const std::string& collection,
                                                        const std::string& id) = 0;
  // NotFound when there is no such document.
  virtual Outcome<Document> updateDocument(const std::string& database, const std::string& collection,
                                           const std::string& id, const std::string& json, std::int64_t updatedAt) = 0;
  // A user's documents in a collection, oldest first.
  virtual Outcome<std::vector<Document>> documentsOf(const std::string& database, const std::string& collection,
                                                     const std::string& owner) = 0;

  // Stores a new entry; fills in its seq.
  virtual Outcome<ScoreEntry> insertScore(ScoreEntry entry) = 0;
  // Many entries in one transaction (bulk loads, benchmarks).
  virtual Outcome<void> insertScores(std::vector<ScoreEntry> entries) = 0;
  virtual Outcome<std::optional<ScoreEntry>> findScore(const std::string& id) = 0;
  // NotFound when there is no such entry. A changed value takes a new seq.
  virtual Outcome<ScoreEntry> updateScore(const std::string& id, std::int64_t value) = 0;
  // The user's best entry on the board (highest value, then lowest seq).
  virtual Outcome<std::optional<ScoreEntry>> bestScore(const std::string& board, const std::string& user) = 0;
  // Every user's best entry on every board, for rebuilding the rank index.
  virtual Outcome<void> forEachBestScore(const std::function<void(const ScoreEntry&)>& visit) = 0;

  virtual Outcome<std::optional<SlotRecord>> findSlot(const std::string& account, const std::string& slot) = 0;
  // Writes the slot if its stored version is still `baseVersion`; otherwise the rule decides.
  virtual Outcome<CommitResult> commitSlot(const SlotRecord& update, std::int64_t baseVersion, ConflictRule rule) = 0;

  virtual Outcome<void> insertAnalytics(const std::vector<AnalyticsEvent>& events) = 0;
  virtual Outcome<std::int64_t> analyticsCount() = 0;
};

// "sqlite:PATH" (or a bare path) or a "postgresql://" / "postgres://" URL.
Outcome<std::unique_ptr<Repository>> openRepository(const std::string& url);

}  // namespace backend
