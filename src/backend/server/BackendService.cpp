/*
 * Turns the bodies of API calls into work on a store and a rank index, and their results into a
 * status with a JSON body. open() must build the service, because it starts libsodium, refills the
 * index from the store and writes the version document before any call is answered. The methods
 * take the caller's name as given; checkSession is what ties a session id to a user. Scores go to
 * the store first and refreshBest then brings the index into line, both under scoreWrites_.
 * Sessions and documents are also cached in memory under cacheMutex_, which is released while the
 * store is read.
 */
#include "backend/server/BackendService.h"

#include <sodium.h>

#include <chrono>

#include "backend/ranks/MemoryRankIndex.h"
#include "backend/ranks/RedisRankIndex.h"
#include "backend/server/LenientJson.h"
#include "backend/server/Passwords.h"

namespace backend {

using nlohmann::json;

namespace {

std::string hex(const unsigned char* bytes, std::size_t n) {
  // sodium_bin2hex also writes a closing NUL and needs room for it, so 32 bytes take a buffer of
  // 65. The NUL is then dropped, leaving 64 digits.
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, n);
  out.pop_back();
  return out;
}

// The store and the session cache are keyed by this hash, so the session id itself goes only to
// the client. The hash takes no key, so the same id gives the same hash after a restart and stored
// sessions can still be found.
std::string sessionHash(const std::string& sessionId) {
  unsigned char digest[crypto_generichash_BYTES];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(sessionId.data()), sessionId.size(),
                     nullptr, 0);
  return hex(digest, sizeof digest);
}

// 32 random bytes become 64 hex digits, the length checkSession insists on. Change both together.
std::string newSessionId() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return hex(bytes, sizeof bytes);
}

// The form newRecordId writes: 12 bytes as 24 hex digits. Ids that fail here are answered without
// asking the store. Upper-case digits pass too, though newRecordId writes lower-case ones.
bool isRecordId(const std::string& id) {
  if (id.size() != 24) return false;
  for (char c : id)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A string member, or empty when missing or not a string.
std::optional<std::string> textOf(const json& body, const char* key) {
  // find() gives end() when body is not an object, so a body that is an array or a number reads as
  // one with the member missing.
  auto it = body.find(key);
  if (it == body.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Only JSON integers count: 5 is taken, while 5.0 and "5" are treated as missing.
std::optional<std::int64_t> integerOf(const json& body, const char* key) {
  auto it = body.find(key);
  if (it == body.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

json documentJson(const Document& d) {
  return {{"docId", d.id}, {"json", d.json}, {"owner", d.owner}, {"createdAt", d.createdAt}, {"updatedAt", d.updatedAt}};
}

json scoreJson(const ScoreEntry& e) {
  return {{"scoreId", e.id}, {"board", e.board}, {"userName", e.user}, {"value", e.value}, {"createdAt", e.createdAt}};
}

// A slot exists once its version is above 0, so the all-zero record that stands in for a slot not
// yet written reports exists as false. The saved data is left out here; readSlot adds it.
json slotJson(const SlotRecord& s) {
  return {{"slot", s.slot}, {"exists", s.version > 0}, {"version", s.version}, {"description", s.description},
          {"playedMs", s.playedMs}, {"modifiedAt", s.modifiedAt}};
}

// The display name a user's name document carries; the last document counts.
std::optional<std::string> displayNameOf(const std::vector<Document>& documents) {
  if (documents.empty()) return std::nullopt;
  json parsed = parseLenientJson(documents.back().json);
  if (!parsed.is_object()) return std::nullopt;
  return textOf(parsed, "displayName");
}

bool isBase64(const std::string& text) {
  std::size_t binLength = 0;
  // Decoded bytes never outnumber the Base64 characters (4 characters give at most 3 bytes), so a
  // buffer as long as the text is enough.
  std::string bin(text.size(), '\0');
  // With no end pointer passed, libsodium refuses text it cannot read to the end, so trailing
  // characters fail the check. This variant also requires the '=' padding.
  return sodium_base642bin(reinterpret_cast<unsigned char*>(bin.data()), bin.size(), text.data(), text.size(), nullptr,
                           &binLength, nullptr, sodium_base64_VARIANT_ORIGINAL) == 0;
}

}  // namespace

std::string newRecordId() {
  unsigned char bytes[12];
  randombytes_buf(bytes, sizeof bytes);
  return hex(bytes, sizeof bytes);
}

// Wall-clock time, because these values are stored and compared again after a restart. documentsOf
// measures the age of its cache with the steady clock instead.
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Outcome<std::unique_ptr<BackendService>> BackendService::open(const BackendSettings& settings) {
  // Must come before any hashing or random bytes. sodium_init gives 1 when the library is already
  // running, so only a negative result is a failure.
  if (sodium_init() < 0) return storageFailure("libsodium cannot start");
  auto store = openRepository(settings.database);
  if (!store) return store.failure();
  std::unique_ptr<RankIndex> ranks;
  if (settings.ranks == "memory") {
    ranks = makeMemoryRankIndex();
  } else if (settings.ranks.starts_with("redis://")) {
    auto redis = openRedisRankIndex(settings.ranks, settings.threads);
    if (!redis) return redis.failure();
    ranks = std::move(redis.value());
  } else {
    return Failure{Failure::Kind::Invalid, "ranks must be \"memory\" or a redis:// address, not " + settings.ranks};
  }
  // The index is refilled before the service exists, so no ranking is answered from an unfilled
  // one. If this fails, open fails.
  if (auto filled = ranks->rebuild(*store.value()); !filled) return filled.failure();
  auto service = std::make_unique<BackendService>(settings, std::move(store.value()), std::move(ranks));
  if (auto written = service->writeVersionDocument(); !written) return written.failure();
  return service;
}

BackendService::BackendService(const BackendSettings& settings, std::unique_ptr<Repository> store,
                               std::unique_ptr<RankIndex> ranks)
    : settings_(settings), store_(std::move(store)), ranks_(std::move(ranks)) {}

Outcome<void> BackendService::writeVersionDocument() {
  const VersionDocumentSettings& v = settings_.versionDocument;
  // findDocument answers 404 for an id of any other form, so a bad setting stops the start here
  // instead of making versionDocument() fail on each call.
  if (!isRecordId(v.id)) return Failure{Failure::Kind::Invalid, "version_document.id must be 24 hex digits"};
  json doc = {{"Version", v.version}, {"androidGameUrl", v.gameUrl}, {"imgUrl", v.imageUrl}};
  std::int64_t now = nowMs();
  return store_->putDocument({v.id, kUserDatabase, kUserCollection, "", doc.dump(), now, now});
}

// Used for both user and board names. The length is counted in bytes, and a name that is too long
// also gives false, so callers that want to answer 413 check the size first.
bool BackendService::validName(const std::string& name) const {
  if (name.empty() || name.size() > settings_.limits.nameChars) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

ServiceReply BackendService::fail(int status, const std::string& message) const {
  return {status, {{"error", message}}};
}

// Messages of NotFound and Conflict failures reach the client as the store wrote them. Any other
// kind becomes a fixed 503 text, so the store's own wording stays out of the reply.
ServiceReply BackendService::storageFault(const Failure& failure) const {
  if (failure.kind == Failure::Kind::NotFound) return fail(404, failure.message);
  if (failure.kind == Failure::Kind::Conflict) return fail(409, failure.message);
  return fail(503, "the store cannot answer now");
}

// A session ends at the exact moment its age reaches the lifetime. With 3600 seconds, one created
// at 1,000,000 ms is still good at 4,599,999 and expired at 4,600,000.
bool BackendService::expired(std::int64_t createdAtMs, std::int64_t now) const {
  return now - createdAtMs >= settings_.sessionLifetimeSeconds * 1000;
}

// Looks in the cache, then in the store. An unknown id and a store that cannot answer both give
// the default SessionCheck; an expired session still names its user. startSession does not fill
// the cache, so the first check of a new session reads the store.
BackendService::SessionCheck BackendService::checkSession(const std::string& sessionId) {
  using State = SessionCheck::State;
  if (sessionId.size() != 64) return {};
  const std::string hash = sessionHash(sessionId);
  const std::int64_t now = nowMs();
  std::optional<SessionRecord> found;
  {
    // The lock covers only the lookup. Two threads may then load the same session from the store
    // at once, and both write the same record.
    std::lock_guard lock(cacheMutex_);
    if (auto it = sessions_.find(hash); it != sessions_.end()) found = it->second;
  }
  if (!found) {
    auto stored = store_->findSession(hash);
    if (!stored || !stored.value()) return {};
    found = stored.value();
    std::lock_guard lock(cacheMutex_);
    // The whole cache is dropped once it holds more than 100000 entries. The sessions remain in
    // the store, so this costs only fresh reads.
    if (sessions_.size() > 100000) sessions_.clear();
    sessions_[hash] = *found;
  }
  if (expired(found->createdAt, now)) {
    std::lock_guard lock(cacheMutex_);
    // Only the cached copy goes. The stored row remains until startSession prunes, and until then
    // a further check loads it and finds it expired again.
    sessions_.erase(hash);
    return {State::Expired, found->user};
  }
  return {State::Valid, found->user};
}

// Stores the hash and returns the plain id, which cannot be had again later. If the store refuses
// the session, no id is handed out.
Outcome<std::string> BackendService::startSession(const std::string& user) {
  const std::int64_t now = nowMs();
  std::string session = newSessionId();
  if (auto kept = store_->storeSession(sessionHash(session), user, now); !kept) return kept.failure();
  // Sign-ins past their lifetime are refused anyway; once an hour the table lets go of them.
  bool prune = false;
  {
    std::lock_guard lock(cacheMutex_);
    if (now - sessionsPrunedAt_ >= 3600 * 1000) {
      // The hour is claimed under the lock before the delete runs, so of several sign-ins at once
      // only one prunes, and it does so without holding up the cache.
      sessionsPrunedAt_ = now;
      prune = true;
    }
  }
  // The result is ignored on purpose: the new session is already stored, and a failed prune must
  // not spoil the sign-in. The next try comes with a sign-in at least an hour later.
  if (prune) (void)store_->deleteSessionsBefore(now - settings_.sessionLifetimeSeconds * 1000);
  return session;
}

ServiceReply BackendService::createUser(const json& body) {
  auto name = textOf(body, "name");
  auto password = textOf(body, "password");
  auto email = textOf(body, "email").value_or("");
  if (!name || !password || name->empty() || password->empty()) return fail(400, "name and password are needed");
  // Sizes are checked before validName, which would turn a long name into a 400, and before
  // hashing, so an overlong password is never hashed.
  if (name->size() > settings_.limits.nameChars || email.size() > settings_.limits.nameChars ||
      password->size() > settings_.limits.passwordChars)
    return fail(413, "a field is too long");
  if (!validName(*name)) return fail(400, "a user name holds only letters, digits, '_' and '-'");
  std::string hash = hashPassword(*password, settings_.passwordHash);
  // An empty string is how hashPassword reports failure. It must not be stored as a user's hash.
  if (hash.empty()) return fail(503, "cannot hash the password now");
  std::int64_t now = nowMs();
  if (auto made = store_->createUser({*name, email, hash, now}); !made) return storageFault(made.failure());
  // A new user is signed in at once, so the client needs no separate authenticate call.
  auto session = startSession(*name);
  if (!session) return storageFault(session.failure());
  return {201, {{"userName", *name}, {"email", email}, {"sessionId", session.value()}}};
}

ServiceReply BackendService::authenticate(const json& body) {
  auto name = textOf(body, "name");
  auto password = textOf(body, "password");
  if (!name || !password) return fail(400, "name and password are needed");
  if (name->size() > settings_.limits.nameChars || password->size() > settings_.limits.passwordChars)
    return fail(413, "a field is too long");
  auto user = store_->findUser(*name);
  if (!user) return storageFault(user.failure());
  // The same answer for an unknown name and a wrong password.
  if (!user.value() || !passwordMatches(user.value()->passwordHash, *password))
    return fail(401, "wrong user name or password");
  auto session = startSession(*name);
  if (!session) return storageFault(session.failure());
  return {200, {{"userName", *name}, {"sessionId", session.value()}}};
}

// The text is parsed only to check that it holds an object. What is stored is the text as sent,
// with its own spacing and lenient syntax, so readers must parse it leniently too, as
// displayNameOf does.
ServiceReply BackendService::insertDocument(const std::string& caller, const std::string& database,
                                            const std::string& collection, const json& body) {
  auto text = textOf(body, "json");
  if (!text) return fail(400, "the document's JSON text is needed");
  if (text->size() > settings_.limits.documentBytes) return fail(413, "the document is too large");
  if (!parseLenientJson(*text).is_object()) return fail(400, "the document is not a JSON object");
  std::int64_t now = nowMs();
  Document d{newRecordId(), database, collection, caller, *text, now, now};
  if (auto stored = store_->insertDocument(d); !stored) return storageFault(stored.failure());
  // Even an empty list is cached by documentsOf, so a first document also needs this. It comes
  // after the store has the change; dropped earlier, the old list could be read straight back in.
  forgetDocuments(database, collection, caller);
  return {201, {{"documents", json::array({documentJson(d)})}}};
}

ServiceReply BackendService::updateDocument(const std::string& caller, const std::string& database,
                                            const std::string& collection, const std::string& id, const json& body) {
  auto text = textOf(body, "json");
  if (!text) return fail(400, "the document's JSON text is needed");
  if (text->size() > settings_.limits.documentBytes) return fail(413, "the document is too large");
  if (!parseLenientJson(*text).is_object()) return fail(400, "the document is not a JSON object");
  if (!isRecordId(id)) return fail(404, "no such document");
  auto found = store_->findDocument(database, collection, id);
  if (!found) return storageFault(found.failure());
  if (!found.value()) return fail(404, "no such document");
  // The store's updateDocument is not told who is calling, so ownership is settled here. Past this
  // line caller and owner are the same, which is why forgetting the caller's documents below drops
  // the right cache entry.
  if (found.value()->owner != caller) return fail(403, "the document belongs to another user");
  auto updated = store_->updateDocument(database, collection, id, *text, nowMs());
  if (!updated) return storageFault(updated.failure());
  forgetDocuments(database, collection, caller);
  return {200, {{"documents", json::array({documentJson(updated.value())})}}};
}

// Reads the store each time: the document cache is keyed by owner and cannot be searched by id.
ServiceReply BackendService::findDocument(const std::string& database, const std::string& collection,
                                          const std::string& id) {
  if (!isRecordId(id)) return fail(404, "no such document");
  auto found = store_->findDocument(database, collection, id);
  if (!found) return storageFault(found.failure());
  if (!found.value()) return fail(404, "no such document");
  return {200, {{"documents", json::array({documentJson(*found.value())})}}};
}

ServiceReply BackendService::versionDocument() {
  return findDocument(kUserDatabase, kUserCollection, settings_.versionDocument.id);
}

ServiceReply BackendService::saveScore(const std::string& caller, const json& body) {
  auto board = textOf(body, "board");
  auto user = textOf(body, "userName");
  auto value = integerOf(body, "value");
  if (!board || !user || !value) return fail(400, "board, userName and an integer value are needed");
  if (board->size() > settings_.limits.nameChars || user->size() > settings_.limits.nameChars)
    return fail(413, "a field is too long");
  if (!validName(*board)) return fail(400, "a board name holds only letters, digits, '_' and '-'");
  if (*user != caller) return fail(403, "the session belongs to another user");
  // Held from the insert until the index is updated. Otherwise, with 100 as the held best, new
  // scores of 150 and 200 could both be compared with 100, and 150 put last would replace 200.
  std::lock_guard lock(scoreWrites_);
  // seq goes in as 0, and from here on the entry the store returns is used, since refreshBest
  // compares by seq as well as by value.
  auto stored = store_->insertScore({newRecordId(), *board, *user, *value, 0, nowMs()});
  if (!stored) return storageFault(stored.failure());
  if (auto kept = refreshBest(stored.value(), false); !kept) return storageFault(kept.failure());
  return {201, {{"score", scoreJson(stored.value())}}};
}

// Changes the value of one stored score, and only for its owner. The old value is read under the
// same lock as the update, so the comparison that tells refreshBest whether the score fell cannot
// be upset by another edit here.
ServiceReply BackendService::editScore(const std::string& caller, const std::string& id, const json& body) {
  auto value = integerOf(body, "value");
  if (!value) return fail(400, "an integer value is needed");
  if (!isRecordId(id)) return fail(404, "no such score");
  std::lock_guard lock(scoreWrites_);
  auto found = store_->findScore(id);
  if (!found) return storageFault(found.failure());
  if (!found.value()) return fail(404, "no such score");
  if (found.value()->user != caller) return fail(403, "the score belongs to another user");
  auto updated = store_->updateScore(id, *value);
  if (!updated) return storageFault(updated.failure());
  if (auto kept = refreshBest(updated.value(), *value < found.value()->value); !kept) return storageFault(kept.failure());
  return {200, {{"score", scoreJson(updated.value())}}};
}

// Keeps the index holding each user's best entry on a board after one entry was written. Call it
// with scoreWrites_ held, since it reads the index and then writes it. mayHaveFallen is true only
// when an edit lowered the value; only then can the store have to be asked for the best again.
Outcome<void> BackendService::refreshBest(const ScoreEntry& written, bool mayHaveFallen) {
  auto held = ranks_->entryOf(written.board, written.user);
  if (!held) return held.failure();
  const std::optional<RankedEntry>& best = held.value();
  // The new entry goes in when nothing is held, when it ranks before the held one, or when it is
  // the held one and has not fallen.
  if (!best || ranksBefore(written.value, written.seq, best->value, best->seq) ||
      (best->scoreId == written.id && !mayHaveFallen))
    return ranks_->put(written);
  // A different entry that does not beat the held one changes nothing, even if it fell.
  if (best->scoreId != written.id) return {};
  // The best entry fell: another of the user's entries may now be the best.
  auto fresh = store_->bestScore(written.board, written.user);
  if (!fresh) return fresh.failure();
  return ranks_->put(fresh.value().value_or(written));
}

// Documents are attached only when both database and collection are named; otherwise each row
// still has an empty documents array. One failed document read fails the whole reply, while
// boardRows just skips that row.
ServiceReply BackendService::top(const std::string& board, std::size_t n, const std::string& database,
                                 const std::string& collection) {
  if (n > settings_.limits.topN) n = settings_.limits.topN;
  auto entries = ranks_->top(board, n);
  if (!entries) return storageFault(entries.failure());
  json scores = json::array();
  for (const RankedEntry& e : entries.value()) {
    json row = {{"rank", e.rank}, {"userName", e.user}, {"value", e.value}, {"scoreId", e.scoreId}};
    json docs = json::array();
    if (!database.empty() && !collection.empty()) {
      auto attached = documentsOf(database, collection, e.user);
      if (!attached) return storageFault(attached.failure());
      for (const Document& d : attached.value()) docs.push_back({{"docId", d.id}, {"json", d.json}});
    }
    row["documents"] = std::move(docs);
    scores.push_back(std::move(row));
  }
  return {200, {{"board", board}, {"scores", std::move(scores)}}};
}

ServiceReply BackendService::rank(const std::string& board, const std::string& user) {
  auto entry = ranks_->rankOf(board, user);
  if (!entry) return storageFault(entry.failure());
  if (!entry.value()) return fail(404, "the user has no score on this board");
  const RankedEntry& e = *entry.value();
  return {200, {{"board", board}, {"userName", e.user}, {"rank", e.rank}, {"value", e.value}, {"scoreId", e.scoreId}}};
}

ServiceReply BackendService::openSlot(const std::string& caller, const std::string& slot) {
  auto found = store_->findSlot(caller, slot);
  if (!found) return storageFault(found.failure());
  // A slot never written is answered with 200, exists false and version 0, not with 404.
  SlotRecord empty{caller, slot, "", 0, 0, 0, ""};
  return {200, slotJson(found.value().value_or(empty))};
}

ServiceReply BackendService::readSlot(const std::string& caller, const std::string& slot) {
  auto found = store_->findSlot(caller, slot);
  if (!found) return storageFault(found.failure());
  SlotRecord record = found.value().value_or(SlotRecord{caller, slot, "", 0, 0, 0, ""});
  json out = slotJson(record);
  out["data"] = record.dataBase64;
  return {200, out};
}

// Checks the fields and leaves the choice between the stored game and this one to the store, which
// gets the version the client started from and the rule. Missing playedMs, description and
// conflict get defaults, but baseVersion must be sent, since a guessed one could hide a conflict.
ServiceReply BackendService::commitSlot(const std::string& caller, const std::string& slot, const json& body) {
  auto data = textOf(body, "data");
  auto description = textOf(body, "description").value_or("");
  auto played = integerOf(body, "playedMs").value_or(0);
  auto base = integerOf(body, "baseVersion");
  auto conflict = textOf(body, "conflict").value_or("older");
  if (!data || !base) return fail(400, "data (Base64) and baseVersion are needed");
  // The limit counts Base64 characters, not decoded bytes: a slotBytes of 4000 admits about 3000
  // bytes of game data.
  if (data->size() > settings_.limits.slotBytes || description.size() > 256) return fail(413, "the saved game is too large");
  if (!isBase64(*data)) return fail(400, "data is not Base64");
  if (conflict != "older" && conflict != "newer") return fail(400, "conflict is \"older\" or \"newer\"");
  ConflictRule rule = conflict == "older" ? ConflictRule::OlderWins : ConflictRule::NewerWins;
  // The 0 is the version field; the version reported to the client is taken from the record the
  // store returns.
  auto result = store_->commitSlot({caller, slot, description, played, nowMs(), 0, *data}, *base, rule);
  if (!result) return storageFault(result.failure());
  json out = slotJson(result.value().slot);
  out["written"] = result.value().written;
  // When the commit was not written, the 409 carries the slot record the store returned and
  // written false. A 409 from storageFault has only an error member, so clients can tell the two
  // apart.
  return {result.value().written ? 200 : 409, out};
}

// All events are checked before any is stored, so one bad event refuses the whole batch and the
// client can send it again without doubling the good ones.
ServiceReply BackendService::analytics(const std::string& account, const json& body) {
  auto it = body.find("events");
  if (it == body.end() || !it->is_array()) return fail(400, "events (an array) are needed");
  if (it->size() > settings_.limits.analyticsEvents) return fail(413, "too many events in one batch");
  std::vector<AnalyticsEvent> events;
  for (const json& e : *it) {
    if (!e.is_object()) return fail(400, "every event is an object");
    auto name = textOf(e, "name");
    if (!name || name->empty()) return fail(400, "every event has a name");
    if (name->size() > settings_.limits.nameChars) return fail(413, "an event name is too long");
    // Missing data becomes an empty object, but an explicit null is refused by the next check.
    json data = e.value("data", json::object());
    if (!data.is_object()) return fail(400, "an event's data is an object");
    std::string dataText = data.dump();
    if (dataText.size() > settings_.limits.documentBytes) return fail(413, "an event's data is too large");
    // An event without an integer time gets the server's time.
    events.push_back({account, *name, std::move(dataText), integerOf(e, "time").value_or(nowMs())});
  }
  if (auto stored = store_->insertAnalytics(events); !stored) return storageFault(stored.failure());
  return {200, {{"accepted", events.size()}}};
}

// Rows for the leaderboard page. Problems shorten the list and are not reported: a failed index
// read gives no rows, and a failed document read drops that player. Ranks stay as the index gave
// them, so if the second of three players is dropped, the rows show 1 and 3.
std::vector<BoardRow> BackendService::boardRows(const std::string& board, std::size_t n) {
  std::vector<BoardRow> rows;
  auto entries = ranks_->top(board, n);
  if (!entries) return rows;
  for (const RankedEntry& e : entries.value()) {
    auto docs = documentsOf(kUserDatabase, kUserCollection, e.user);
    if (!docs) continue;
    // Players without a name document are not shown, as in the game's own tables.
    if (auto name = displayNameOf(docs.value())) rows.push_back({e.rank, *name, e.value});
  }
  return rows;
}

// The list is cached per database, collection and owner, and failed reads are not cached. With the
// memory index an entry has no age limit, so code that changes a user's documents must call
// forgetDocuments.
Outcome<std::vector<Document>> BackendService::documentsOf(const std::string& database, const std::string& collection,
                                                           const std::string& owner) {
  // Alone, this node sees every change and forgets a user's documents when they change.
  // Beside other nodes (a shared rank index) another node may change them at any time, so
  // what is read is kept only for a moment: a name shows a second late at worst.
  const bool shared = settings_.ranks != "memory";
  // Taken before the store is read, so the time the read takes counts towards the entry's age.
  const auto now = std::chrono::steady_clock::now();
  // The separator keeps the parts apart: without it "ab" with "c" and "a" with "bc" would share a
  // key.
  const std::string key = database + '\x1f' + collection + '\x1f' + owner;
  {
    std::lock_guard lock(cacheMutex_);
    if (auto it = documents_.find(key); it != documents_.end() && (!shared || now - it->second.readAt < std::chrono::seconds(1)))
      return it->second.documents;
  }
  auto read = store_->documentsOf(database, collection, owner);
  if (!read) return read;
  std::lock_guard lock(cacheMutex_);
  if (documents_.size() > 100000) documents_.clear();
  documents_[key] = {read.value(), now};
  return read;
}

void BackendService::forgetDocuments(const std::string& database, const std::string& collection,
                                     const std::string& owner) {
  std::lock_guard lock(cacheMutex_);
  // This key must be built exactly as in documentsOf, or the erase misses and the old list stays.
  documents_.erase(database + '\x1f' + collection + '\x1f' + owner);
}

}  // namespace backend
