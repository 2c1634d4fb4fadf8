/*
 * Turns each backend operation into an HTTP method, target and JSON body, and passes it through
 * send(), which files the handler under a new id and queues the request for work(). The worker
 * takes one request at a time, lets perform() sign and send it, and leaves the reply in done_,
 * where poll() matches it to its handler by id. Only queue_, done_ and stopping_ are shared
 * between the threads and guarded by mutex_. The user, session, slot versions and handlers are
 * touched without a lock, so calls and poll() must stay on one thread.
 */
#include "backend/client/BackendClient.h"

#include <httplib.h>
#include <sodium.h>

#include <chrono>

#include "backend/common/Signature.h"

namespace backend {

using nlohmann::json;

// Bytes outside the unreserved set become a percent sign and two hex digits: '/' is 0x2F and gives
// "%2F", so an id containing a slash stays one path segment.
std::string urlEncode(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Read as unsigned, because a negative char would be invalid for isalnum and would index outside
  // kHex. UTF-8 text is encoded byte by byte: C3 A9 becomes "%C3%A9".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

namespace {

std::string base64(const std::string& bytes) {
  // The length macro counts the terminating zero: 5 bytes need 8 characters plus 1, so out starts
  // at 9 and ends at 8.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating zero
  return out;
}

// Returns an empty string for malformed input, which a caller can't tell from empty data.
std::string unbase64(const std::string& text) {
  // Decoding yields at most three bytes for four characters, so the text's own length is always
  // enough room; the real length is set afterwards.
  std::string out(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &length, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return {};
  out.resize(length);
  return out;
}

}  // namespace

BackendClient::BackendClient(ClientOptions options) : options_(std::move(options)) {
  if (sodium_init() < 0) {
    // Nothing to sign with: every request will fail, and say why.
  }
  // Started after the other members exist, since work() uses the mutex, queue and options at once.
  worker_ = std::thread([this] { work(); });
}

BackendClient::~BackendClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  // Waits for a request already being performed, so destruction can take as long as that request
  // does.
  worker_.join();
}

void BackendClient::send(std::string method, std::string target, std::string body, ReplyHandler done, bool asUser) {
  // User and session are copied now, not when the request is sent. A call made after
  // authenticate() but before poll() has run its reply still carries the old session.
  Request r{nextId_++, std::move(method), std::move(target), std::move(body), asUser ? user_ : "", asUser ? session_ : ""};
  handlers_[r.id] = std::move(done);
  ++inFlight_;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(r));
  }
  wake_.notify_one();
}

void BackendClient::createUser(const std::string& name, const std::string& password, const std::string& email,
                               ReplyHandler done) {
  json body = {{"name", name}, {"password", password}, {"email", email}};
  send("POST", "/v1/users", body.dump(), [this, done](const Reply& r) {
    if (r.ok) {
      // Stored before done runs, so that handler can already make calls as the new user. A failed
      // reply leaves the previous user and session in place.
      user_ = r.body.value("userName", "");
      session_ = r.body.value("sessionId", "");
    }
    if (done) done(r);
  }, false);
}

void BackendClient::authenticate(const std::string& name, const std::string& password, ReplyHandler done) {
  json body = {{"name", name}, {"password", password}};
  send("POST", "/v1/sessions", body.dump(), [this, done](const Reply& r) {
    if (r.ok) {
      user_ = r.body.value("userName", "");
      session_ = r.body.value("sessionId", "");
    }
    if (done) done(r);
  }, false);
}

void BackendClient::insertDocument(const std::string& database, const std::string& collection,
                                   const std::string& jsonText, ReplyHandler done) {
  // The document travels as a string inside the JSON body, so its quotes are escaped: {"a":1} is
  // sent as {"json":"{\"a\":1}"}.
  send("POST", "/v1/documents/" + urlEncode(database) + "/" + urlEncode(collection), json{{"json", jsonText}}.dump(),
       std::move(done), true);
}

void BackendClient::updateDocument(const std::string& database, const std::string& collection, const std::string& id,
                                   const std::string& jsonText, ReplyHandler done) {
  send("PUT", "/v1/documents/" + urlEncode(database) + "/" + urlEncode(collection) + "/" + urlEncode(id),
       json{{"json", jsonText}}.dump(), std::move(done), true);
}

void BackendClient::findDocument(const std::string& database, const std::string& collection, const std::string& id,
                                 ReplyHandler done) {
  send("GET", "/v1/documents/" + urlEncode(database) + "/" + urlEncode(collection) + "/" + urlEncode(id), "",
       std::move(done), false);
}

void BackendClient::versionDocument(ReplyHandler done) { send("GET", "/v1/version", "", std::move(done), false); }

void BackendClient::saveScore(const std::string& board, const std::string& userName, std::int64_t value,
                              ReplyHandler done) {
  json body = {{"board", board}, {"userName", userName}, {"value", value}};
  send("POST", "/v1/scores", body.dump(), std::move(done), true);
}

void BackendClient::editScore(const std::string& scoreId, std::int64_t value, ReplyHandler done) {
  send("PUT", "/v1/scores/" + urlEncode(scoreId), json{{"value", value}}.dump(), std::move(done), true);
}

void BackendClient::topRankers(const std::string& board, int n, const std::string& database,
                               const std::string& collection, ReplyHandler done) {
  std::string target = "/v1/boards/" + urlEncode(board) + "/top?n=" + std::to_string(n);
  // An empty database leaves out both parameters, whatever the collection is.
  if (!database.empty()) target += "&db=" + urlEncode(database) + "&collection=" + urlEncode(collection);
  send("GET", target, "", std::move(done), false);
}

void BackendClient::userRanking(const std::string& board, const std::string& userName, ReplyHandler done) {
  send("GET", "/v1/boards/" + urlEncode(board) + "/users/" + urlEncode(userName), "", std::move(done), false);
}

void BackendClient::versionFile(ReplyHandler done) { send("GET", "/version.txt", "", std::move(done), false); }

void BackendClient::openSlot(const std::string& slot, SlotConflict rule, ReplyHandler done) {
  send("POST", "/v1/slots/" + urlEncode(slot) + "/open", "", [this, slot, rule, done](const Reply& r) {
    if (r.ok) slots_[slot] = {r.body.value("version", std::int64_t{0}), rule};
    if (done) done(r);
  }, true);
}

void BackendClient::readSlot(const std::string& slot, ReplyHandler done) {
  send("GET", "/v1/slots/" + urlEncode(slot), "", [this, slot, done](const Reply& r) {
    // The reply is const, so a copy carries the decoded bytes. On failure the text stays as the
    // server sent it.
    Reply decoded = r;
    if (r.ok) {
      // Only the version changes; the rule from openSlot() is kept, or is OlderWins if the slot
      // was never opened.
      slots_[slot].version = r.body.value("version", std::int64_t{0});
      decoded.text = unbase64(r.body.value("data", ""));
    }
    if (done) done(decoded);
  }, true);
}

void BackendClient::commitSlot(const std::string& slot, const std::string& description, std::int64_t playedMs,
                               const std::string& bytes, ReplyHandler done) {
  // Taken when the call is made, so a second commit issued before the first one's reply is polled
  // names the same base version. An unknown slot starts at version 0 with OlderWins.
  const SlotState state = slots_[slot];
  json body = {{"baseVersion", state.version},
               {"conflict", state.rule == SlotConflict::OlderWins ? "older" : "newer"},
               {"description", description},
               {"playedMs", playedMs},
               {"data", base64(bytes)}};
  send("PUT", "/v1/slots/" + urlEncode(slot), body.dump(), [this, slot, done](const Reply& r) {
    // A conflict also updates the version, so the next commit builds on the one the server
    // reported. For example, opening at 4 sends baseVersion 4, and a reply with version 5 makes
    // the next commit send 5.
    if (r.ok || r.status == 409) slots_[slot].version = r.body.value("version", std::int64_t{0});
    if (done) done(r);
  }, true);
}

void BackendClient::sendAnalytics(const std::string& device, const std::vector<AnalyticsEventData>& events,
                                  ReplyHandler done) {
  // Created as an array so that no events are sent as [] and not as null.
  json list = json::array();
  for (const AnalyticsEventData& e : events) list.push_back({{"name", e.name}, {"data", e.data}});
  send("POST", "/v1/analytics", json{{"device", device}, {"events", list}}.dump(), std::move(done), false);
}

int BackendClient::poll() {
  std::vector<Done> arrived;
  {
    std::lock_guard lock(mutex_);
    // Swapped out so the handlers run unlocked: a handler may call send(), which takes the same
    // mutex. Replies arriving meanwhile wait for the next poll().
    arrived.swap(done_);
  }
  int ran = 0;
  for (Done& d : arrived) {
    auto it = handlers_.find(d.id);
    if (it == handlers_.end()) continue;
    // Moved out and erased before it runs, because the handler may add entries to handlers_ by
    // sending. inFlight_ then no longer counts this request either.
    ReplyHandler handler = std::move(it->second);
    handlers_.erase(it);
    --inFlight_;
    if (handler) handler(d.reply);
    ++ran;
  }
  return ran;
}

void BackendClient::work() {
  for (;;) {
    Request request;
    {
      std::unique_lock lock(mutex_);
      // The condition is checked under the lock, so a request queued before the wait begins is not
      // missed.
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      request = std::move(queue_.front());
      queue_.pop_front();
    }
    // Performed without the lock, so send() and poll() never wait for the network.
    Reply reply = perform(request);
    std::lock_guard lock(mutex_);
    done_.push_back({request.id, std::move(reply)});
  }
}

Reply BackendClient::perform(const Request& request) {
  std::string base = options_.address.find("://") == std::string::npos ? "http://" + options_.address : options_.address;
  // One connection per worker, kept alive between requests.
  static thread_local std::unique_ptr<httplib::Client> http;
  static thread_local std::string httpBase;
  if (!http || httpBase != base) {
    http = std::make_unique<httplib::Client>(base);
    httpBase = base;
    auto timeout = std::chrono::duration<double>(options_.timeoutSeconds);
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(timeout);
    // The limit is set separately for connecting, reading and writing, so a whole request can take
    // longer than timeoutSeconds.
    http->set_connection_timeout(us);
    http->set_read_timeout(us);
    http->set_write_timeout(us);
    http->set_keep_alive(true);
    http->set_tcp_nodelay(true);
    // Targets are already percent-encoded and are signed in that form. Encoding again would turn
    // "%2F" into "%252F", which no longer matches the signature.
    http->set_url_encode(false);
  }
  // A supplied clock is called on the worker thread, not on the thread that made the request. The
  // same value goes into the time header and the signature.
  std::int64_t now = options_.unixNow ? options_.unixNow()
                                      : std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch()).count();
  httplib::Headers headers = {
      {kKeyHeader, options_.credentials.apiKey},
      {kTimeHeader, std::to_string(now)},
      {kSignatureHeader,
       signRequest(options_.credentials.secretKey, request.method, request.target, now, request.body)}};
  if (!request.session.empty()) headers.emplace(kSessionHeader, request.session);
  if (!request.user.empty()) headers.emplace("X-Salvo-User", request.user);

  // Any method other than GET and PUT is sent as POST. GET sends no body although the signature
  // covers it, so GET requests must be queued with an empty one.
  httplib::Result result = request.method == "GET"    ? http->Get(request.target.c_str(), headers)
                           : request.method == "PUT"  ? http->Put(request.target.c_str(), headers, request.body, "application/json")
                                                      : http->Post(request.target.c_str(), headers, request.body, "application/json");
  Reply reply;
  if (!result) {
    reply.error = "cannot reach the backend at " + options_.address + ": " + httplib::to_string(result.error());
    // Dropping the client makes the next request open a new connection. Status stays 0.
    http.reset();
    return reply;
  }
  reply.status = result->status;
  reply.ok = result->status >= 200 && result->status < 300;
  reply.text = result->body;
  if (result->get_header_value("Content-Type").starts_with("application/json")) {
    // Parsing without exceptions matters here, since one escaping the worker thread would end the
    // process. Malformed JSON becomes a null body, while text keeps the raw answer.
    reply.body = json::parse(result->body, nullptr, false);
    if (reply.body.is_discarded()) reply.body = nullptr;
  }
  if (!reply.ok) {
    reply.error = "backend answered " + std::to_string(reply.status);
    if (reply.body.is_object() && reply.body.contains("error") && reply.body["error"].is_string())
      reply.error += ": " + reply.body["error"].get<std::string>();
  }
  return reply;
}

}  // namespace backend
