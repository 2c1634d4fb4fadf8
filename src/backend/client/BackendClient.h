#pragma once
// The game's way to the backend: one call per operation, each taking the handler its reply
// goes to. Calls return at once; a worker thread signs and sends the requests in the order
// they were made, and poll(), called from the device's main loop, runs the handlers of the
// replies that have come back. No handler ever runs on another thread. A request that gets
// no answer within the timeout fails with status 0.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "backend/common/Credentials.h"

namespace backend {

struct ClientOptions {
  std::string address = "127.0.0.1:7352";  // "host:port" or "http://host:port"
  Credentials credentials = defaultCredentials();
  double timeoutSeconds = 10.0;
  // The clock requests are stamped with (Unix seconds); the system clock when empty.
  std::function<std::int64_t()> unixNow;
};

struct Reply {
  bool ok = false;           // a 2xx answer
  int status = 0;            // the HTTP status; 0 when the server was not reached
  std::string error;         // why it failed, for the log
  nlohmann::json body;       // the JSON answer (null for text answers)
  std::string text;          // the answer as sent
};

using ReplyHandler = std::function<void(const Reply&)>;

// Which copy wins when a slot was changed elsewhere since it was opened.
enum class SlotConflict { OlderWins, NewerWins };

struct AnalyticsEventData {
  std::string name;
  nlohmann::json data = nlohmann::json::object();
};

class BackendClient {
 public:
  explicit BackendClient(ClientOptions options);
  // Requests still queued are dropped; their handlers never run.
  ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  // The user document, score and slot calls are made as, and the session that proves it.
  // A successful createUser or authenticate sets both.
  void setUser(std::string userName) { user_ = std::move(userName); }
  void setSession(std::string sessionId) { session_ = std::move(sessionId); }
  const std::string& user() const { return user_; }
  const std::string& session() const { return session_; }

  // Replies carry {"userName", "sessionId"}.
  void createUser(const std::string& name, const std::string& password, const std::string& email, ReplyHandler done);
  void authenticate(const std::string& name, const std::string& password, ReplyHandler done);

  // Replies carry {"documents": [{"docId", "json", "createdAt", ...}]}.
  void insertDocument(const std::string& database, const std::string& collection, const std::string& jsonText,
                      ReplyHandler done);
  void updateDocument(const std::string& database, const std::string& collection, const std::string& id,
                      const std::string& jsonText, ReplyHandler done);
  void findDocument(const std::string& database, const std::string& collection, const std::string& id,
                    ReplyHandler done);
  void versionDocument(ReplyHandler done);

  // Replies carry {"score": {"scoreId", "board", "userName", "value"}}.
  void saveScore(const std::string& board, const std::string& userName, std::int64_t value, ReplyHandler done);
  void editScore(const std::string& scoreId, std::int64_t value, ReplyHandler done);
  // {"scores": [{"rank", "userName", "value", "scoreId", "documents": [{"docId", "json"}]}]}, in rank order;
  // the documents are the user's in `database` / `collection` (none when those are empty).
  void topRankers(const std::string& board, int n, const std::string& database, const std::string& collection,
                  ReplyHandler done);
  // {"rank", "userName", "value", "scoreId"}; 404 when the user is not on the board.
  void userRanking(const std::string& board, const std::string& userName, ReplyHandler done);

  // The plain version file: the reply's text.
  void versionFile(ReplyHandler done);

  // Saved-game slots of the current user. open and read remember the slot's version, and
  // commit writes over that version under the rule open was given: with OlderWins a slot
  // changed elsewhere in between keeps the other copy and the commit fails with 409.
  // Replies carry {"slot", "exists", "version", "description", "playedMs", "modifiedAt"};
  // read also "data" (Base64) and the decoded bytes in the reply's text.
  void openSlot(const std::string& slot, SlotConflict rule, ReplyHandler done);
  void readSlot(const std::string& slot, ReplyHandler done);
  void commitSlot(const std::string& slot, const std::string& description, std::int64_t playedMs,
                  const std::string& bytes, ReplyHandler done);

  void sendAnalytics(const std::string& device, const std::vector<AnalyticsEventData>& events, ReplyHandler done);

  // Runs the handlers of every reply that has arrived; how many ran. Main thread only.
  int poll();
  // Requests sent and not yet handed to poll().
  int inFlight() const { return inFlight_; }

 private:
  struct Request {
    std::uint64_t id = 0;
    std::string method;
    std::string target;
    std::string body;
    std::string user;
    std::string session;
  };
  struct Done {
    std::uint64_t id;
    Reply reply;
  };

  void send(std::string method, std::string target, std::string body, ReplyHandler done, bool asUser);
  void work();
  Reply perform(const Request& request);

  ClientOptions options_;
  std::string user_;
  std::string session_;
  std::uint64_t nextId_ = 1;
  int inFlight_ = 0;
  std::map<std::uint64_t, ReplyHandler> handlers_;
  struct SlotState {
    std::int64_t version = 0;
    SlotConflict rule = SlotConflict::OlderWins;
  };
  std::map<std::string, SlotState> slots_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Request> queue_;
  std::vector<Done> done_;
  bool stopping_ = false;
  std::thread worker_;
};

// Percent-encodes a path segment or query value.
std::string urlEncode(const std::string& text);

}  // namespace backend
