/*
 * Serves the backend over HTTP: open checks the settings and opens the service, the constructor
 * sets up the server and its routes, bind takes the port, and run blocks until stop is called from
 * another thread. A request first meets the rate limiter. An API route then checks signature,
 * time, session and body in that order before its handler calls the service, and the reply goes
 * out as JSON and into the metrics. The page, the version file, health and metrics are registered
 * directly and need no signature.
 */
#include "backend/server/BackendServer.h"

#include <httplib.h>
#include <sodium.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

#include "backend/common/BoardNames.h"
#include "backend/common/Signature.h"
#include "backend/server/LeaderboardPage.h"

namespace backend {

using nlohmann::json;

namespace {

constexpr const char* kUserHeader = "X-Salvo-User";

// Who may call a route.
enum class Access {
  Public,  // anyone: the page, health, metrics, the version file
  Signed,  // a request signed with the application's key
  User,    // signed, with a session that belongs to the user named in X-Salvo-User
};

void sendJson(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_header("X-Content-Type-Options", "nosniff");
  res.set_content(body.dump(), "application/json; charset=utf-8");
}

void sendError(httplib::Response& res, int status, const std::string& message) {
  sendJson(res, status, {{"error", message}});
}

// sodium_memcmp needs two buffers of equal length, so the sizes are compared first; the contents
// are then compared in constant time.
bool sameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::optional<std::chrono::year_month_day> parseDate(const std::string& text) {
  int y = 0;
  unsigned m = 0, d = 0;
  char tail = 0;
  // The final %c catches trailing text: "2024-03-15" fills three fields, but "2024-03-15x" fills
  // four and is refused.
  if (std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
  // The scan alone would accept 2024-02-30; ok() checks the day against the month, leap years
  // included.
  if (!date.ok()) return std::nullopt;
  return date;
}

}  // namespace

Outcome<std::unique_ptr<BackendServer>> BackendServer::open(const BackendSettings& settings) {
  // Checked once at the start, because the page handler later dereferences the parsed date without
  // testing it.
  if (!settings.today.empty() && !parseDate(settings.today))
    return Failure{Failure::Kind::Invalid, "today must be a date as YYYY-MM-DD, not " + settings.today};
  // A missing header reads as an empty string, so an empty api_key would match requests that carry
  // no key at all.
  if (settings.credentials.apiKey.empty() || settings.credentials.secretKey.empty())
    return Failure{Failure::Kind::Invalid, "api_key and secret_key must not be empty"};
  auto service = BackendService::open(settings);
  if (!service) return service.failure();
  return std::unique_ptr<BackendServer>(new BackendServer(settings, std::move(service.value())));
}

BackendServer::BackendServer(const BackendSettings& settings, std::unique_ptr<BackendService> service)
    : settings_(settings), service_(std::move(service)), http_(std::make_unique<httplib::Server>()),
      limiter_(settings.rateLimit) {
  const int threads = settings_.threads;
  // The server calls this when it starts listening and owns the pool it gets back. The count is
  // captured by value, so the factory does not depend on the constructor's locals.
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  http_->set_payload_max_length(settings_.limits.bodyBytes);
  http_->set_tcp_nodelay(true);  // answers leave at once, not after the client's delayed ACK
  // Five seconds each for reading and writing keep a stalled client from holding a worker thread
  // for long.
  http_->set_read_timeout(5, 0);
  http_->set_write_timeout(5, 0);
  http_->set_keep_alive_max_count(1000);
  // Idle connections close soon, so that a stop is not held up by clients that went quiet.
  http_->set_keep_alive_timeout(1);
  addRoutes();
}

BackendServer::~BackendServer() = default;

Outcome<int> BackendServer::bind() {
  // Port 0 lets the system choose a free port, and the return value tells the caller which. Both
  // ways of binding report failure as a negative number.
  int port = settings_.port == 0 ? http_->bind_to_any_port(settings_.bind)
                                 : (http_->bind_to_port(settings_.bind, settings_.port) ? settings_.port : -1);
  if (port < 0)
    return Failure{Failure::Kind::Invalid,
                   "cannot listen on " + settings_.bind + ":" + std::to_string(settings_.port)};
  return port;
}

void BackendServer::run() {
  // Blocks until the server stops, and needs a successful bind before it.
  http_->listen_after_bind();
  // Lets stop end its wait when serving is already over, since is_running would not become true
  // again.
  finished_ = true;
}

// Call it from a thread other than the one in run. It waits until the server is listening or run
// has returned, so run must have been started or be about to start.
void BackendServer::stop() {
  // A stop that comes before the serving thread began listening would be lost.
  while (!http_->is_running() && !finished_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  http_->stop();
}
bool BackendServer::running() const { return http_->is_running(); }

void BackendServer::addRoutes() {
  using Handler = std::function<ServiceReply(const httplib::Request&, const json& body, const std::string& caller)>;
  // Wraps a handler in the checks its access level asks for. The handler itself runs only when all
  // of them have passed, so it can rely on a JSON object as body and, for User routes, on a caller
  // proven by the session.
  auto add = [this](const char* method, const std::string& pattern, const std::string& route, Access access,
                    Handler handler) {
    // Everything from this call is captured by value, because the server keeps the wrapper long
    // after `add` has returned.
    auto wrapped = [this, route, access, handler](const httplib::Request& req, httplib::Response& res) {
      auto started = std::chrono::steady_clock::now();
      // Reads res.status, so it must run after the response has been filled in; each early return
      // does so through `return finish()`.
      auto finish = [&] {
        metrics_.record(route, res.status,
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
      };
      if (access != Access::Public) {
        const std::string key = req.get_header_value(kKeyHeader);
        const std::string time = req.get_header_value(kTimeHeader);
        const std::string signature = req.get_header_value(kSignatureHeader);
        std::int64_t stamp = 0;
        bool stamped = !time.empty() && time.size() < 20 &&
                       std::all_of(time.begin(), time.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (stamped) stamp = std::stoll(time);
        std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
        // A wrong key, a malformed time and a bad signature get the same answer, so the reply does
        // not tell which one it was.
        if (!sameText(key, settings_.credentials.apiKey) || !stamped ||
            !signatureMatches(settings_.credentials.secretKey, req.method, req.target, stamp, req.body, signature)) {
          sendError(res, 401, "the request is not signed with the application's key");
          return finish();
        }
        // Comes after the signature check, so the time compared here is one the client really
        // signed. With a skew of 300 and a clock at 1000, times from 700 to 1300 pass, both ends
        // included.
        if (stamp < now - settings_.clockSkewSeconds || stamp > now + settings_.clockSkewSeconds) {
          sendError(res, 401, "the request's time is too far from the server's");
          return finish();
        }
      }
      std::string caller;
      if (access == Access::User) {
        using State = BackendService::SessionCheck::State;
        auto session = service_->checkSession(req.get_header_value(kSessionHeader));
        if (session.state != State::Valid) {
          sendError(res, 401, session.state == State::Expired ? "the session has expired: sign in again"
                                                              : "sign in first: the session is unknown");
          return finish();
        }
        // The session alone identifies the user; the header has to agree with it. A mismatch is
        // 403, not 401, because the session itself is valid.
        if (session.user != req.get_header_value(kUserHeader)) {
          sendError(res, 403, "the session belongs to another user");
          return finish();
        }
        caller = session.user;
      }
      // A request without a body gets an empty object, so handlers can look up fields without
      // testing for null.
      json body = json::object();
      if (!req.body.empty()) {
        // With exceptions turned off a syntax error yields a discarded value. Valid JSON that is
        // an array, string or number is refused as well.
        body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
          sendError(res, 400, "the body is not a JSON object");
          return finish();
        }
      }
      ServiceReply reply = handler(req, body, caller);
      sendJson(res, reply.status, reply.body);
      finish();
    };
    if (std::string(method) == "GET") http_->Get(pattern, wrapped);
    else if (std::string(method) == "POST") http_->Post(pattern, wrapped);
    else http_->Put(pattern, wrapped);
  };

  // Each use adds one capture group to the route's pattern, and handlers read the groups by
  // position. Adding a group in the middle of a path shifts the numbers after it.
  const std::string name = "([A-Za-z0-9_-]{1,128})";
  const std::string id = "([^/]{1,64})";
  BackendService& s = *service_;
  // Group 0 is the whole path, so captured names start at 1. validName is the service's own rule
  // and is applied on top of the pattern.
  auto validNames = [&s](const httplib::Request& req, std::initializer_list<std::size_t> groups) {
    for (std::size_t g : groups)
      if (!s.validName(req.matches[static_cast<int>(g)])) return false;
    return true;
  };
  // Used as the 400 reply for names from the path and from the query string alike.
  auto badName = [] { return ServiceReply{400, {{"error", "a name holds only letters, digits, '_' and '-'"}}}; };

  add("POST", "/v1/users", "create_user", Access::Signed,
      [&s](const auto&, const json& b, const auto&) { return s.createUser(b); });
  add("POST", "/v1/sessions", "authenticate", Access::Signed,
      [&s](const auto&, const json& b, const auto&) { return s.authenticate(b); });
  // The document is written on behalf of `caller`, the session's user, not of a user named in the
  // body.
  add("POST", "/v1/documents/" + name + "/" + name, "insert_document", Access::User,
      [&s, validNames, badName](const httplib::Request& r, const json& b, const std::string& caller) {
        if (!validNames(r, {1, 2})) return badName();
        return s.insertDocument(caller, r.matches[1], r.matches[2], b);
      });
  // Group 3 is the id. It may contain any character but a slash, up to 64, so it is not tested as
  // a name.
  add("PUT", "/v1/documents/" + name + "/" + name + "/" + id, "update_document", Access::User,
      [&s, validNames, badName](const httplib::Request& r, const json& b, const std::string& caller) {
        if (!validNames(r, {1, 2})) return badName();
        return s.updateDocument(caller, r.matches[1], r.matches[2], r.matches[3], b);
      });
  // Reading a document needs only the application's signature, while inserting and updating need a
  // session.
  add("GET", "/v1/documents/" + name + "/" + name + "/" + id, "find_document", Access::Signed,
      [&s, validNames, badName](const httplib::Request& r, const json&, const auto&) {
        if (!validNames(r, {1, 2})) return badName();
        return s.findDocument(r.matches[1], r.matches[2], r.matches[3]);
      });
  add("GET", "/v1/version", "version_document", Access::Signed,
      [&s](const auto&, const json&, const auto&) { return s.versionDocument(); });
  add("POST", "/v1/scores", "save_score", Access::User,
      [&s](const auto&, const json& b, const std::string& caller) { return s.saveScore(caller, b); });
  add("PUT", "/v1/scores/" + id, "edit_score", Access::User,
      [&s](const httplib::Request& r, const json& b, const std::string& caller) {
        return s.editScore(caller, r.matches[1], b);
      });
  add("GET", "/v1/boards/" + name + "/top", "top", Access::Signed,
      [&s, validNames, badName](const httplib::Request& r, const json&, const auto&) {
        if (!validNames(r, {1})) return badName();
        std::size_t n = 10;
        const std::string count = r.get_param_value("n");
        if (!count.empty()) {
          // Six digits at most, so the largest count is 999999 and stoul can't overflow. A missing
          // or empty n leaves the default of 10, and signs or spaces are refused.
          if (count.size() > 6 || !std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return ServiceReply{400, {{"error", "n is a whole number"}}};
          n = std::stoul(count);
        }
        const std::string db = r.get_param_value("db");
        const std::string collection = r.get_param_value("collection");
        // These two come from the query string and have not passed the route's pattern, so this is
        // their only check. Empty ones go on to the service as they are.
        if ((!db.empty() && !s.validName(db)) || (!collection.empty() && !s.validName(collection))) return badName();
        return s.top(r.matches[1], n, db, collection);
      });
  add("GET", "/v1/boards/" + name + "/users/" + name, "rank", Access::Signed,
      [&s, validNames, badName](const httplib::Request& r, const json&, const auto&) {
        if (!validNames(r, {1, 2})) return badName();
        return s.rank(r.matches[1], r.matches[2]);
      });
  // The path names only the slot; whose slot it is comes from the session. The same holds for
  // reading and committing, so a client can't ask for another user's slot by changing the path.
  add("POST", "/v1/slots/" + name + "/open", "open_slot", Access::User,
      [&s, validNames, badName](const httplib::Request& r, const json&, const std::string& caller) {
        if (!validNames(r, {1})) return badName();
        return s.openSlot(caller, r.matches[1]);
      });
  add("GET", "/v1/slots/" + name, "read_slot", Access::User,
      [&s, validNames, badName](const httplib::Request& r, const json&, const std::string& caller) {
        if (!validNames(r, {1})) return badName();
        return s.readSlot(caller, r.matches[1]);
      });
  add("PUT", "/v1/slots/" + name, "commit_slot", Access::User,
      [&s, validNames, badName](const httplib::Request& r, const json& b, const std::string& caller) {
        if (!validNames(r, {1})) return badName();
        return s.commitSlot(caller, r.matches[1], b);
      });
  add("POST", "/v1/analytics", "analytics", Access::Signed,
      [&s](const httplib::Request& r, const json& b, const auto&) {
        std::string device = b.value("device", std::string());
        // size() counts bytes, so a device name with multi-byte characters reaches the limit
        // sooner than its character count suggests.
        if (device.size() > s.settings().limits.nameChars) return ServiceReply{413, {{"error", "device is too long"}}};
        return s.analytics(device, b);
      });

  http_->Get("/version.txt", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(settings_.versionFile, "text/plain; charset=utf-8");
  });
  http_->Get("/healthz", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok\n", "text/plain"); });
  http_->Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
    auto boards = service_->ranks().boardSizes();
    std::vector<std::pair<std::string, std::int64_t>> sizes;
    // If the index can't be read the board sizes are left empty, and the other metrics are still
    // served.
    if (boards) sizes = boards.value();
    res.set_content(metrics_.render(sizes), "text/plain; version=0.0.4");
  });
  http_->Get("/", [this](const httplib::Request&, httplib::Response& res) {
    auto started = std::chrono::steady_clock::now();
    // The dereference relies on open having refused a `today` that does not parse.
    std::chrono::year_month_day date = settings_.today.empty() ? utcToday() : *parseDate(settings_.today);
    // The page shows at most 100 rows per board, and fewer if topN is lower.
    const std::size_t n = std::min<std::size_t>(100, settings_.limits.topN);
    // Both boards use the one date read above, so a request at midnight can't mix two days. For
    // 2024-03-15 they are "2024" with board W2024 and "MARCH" with board WMARCH.
    std::vector<PageBoard> boards = {
        {"yearly", std::to_string(static_cast<int>(date.year())), yearBoard(date), service_->boardRows(yearBoard(date), n)},
        {"monthly", monthName(date.month()), monthBoard(date), service_->boardRows(monthBoard(date), n)}};
    // Forbids loading from any source and allows only inline style and script, so the page has to
    // carry all it needs in itself.
    res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_content(renderLeaderboardPage(boards), "text/html; charset=utf-8");
    metrics_.record("page", res.status, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  });

  // Runs before a route is chosen, so a client over its limit is answered before any signature or
  // session is checked. Unhandled means that the request goes on to its route.
  http_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Health checks and metrics are exempt, so monitoring is neither refused nor counted against
    // its address.
    if (req.path == "/healthz" || req.path == "/metrics") return httplib::Server::HandlerResponse::Unhandled;
    int wait = limiter_.admit(req.remote_addr);
    if (wait == 0) return httplib::Server::HandlerResponse::Unhandled;
    // A result other than 0 is the wait passed on to the client: 7 becomes "Retry-After: 7".
    res.set_header("Retry-After", std::to_string(wait));
    sendError(res, 429, "too many requests: try again later");
    metrics_.record("rate_limited", 429, 0.0);
    return httplib::Server::HandlerResponse::Handled;
  });
}

}  // namespace backend
