#pragma once
// salvo-backend's HTTP face: the JSON API (docs/backend-api.md), the public leaderboard
// page at "/", "/healthz", "/metrics" and "/version.txt". Requests run on a pool of
// threads. Every API request is signed; user calls also carry a session that belongs to
// the user they name. Clients that send too fast are told to wait (429, Retry-After).
#include <atomic>
#include <memory>
#include <string>

#include "backend/server/BackendService.h"
#include "backend/server/BackendSettings.h"
#include "backend/server/Metrics.h"
#include "backend/server/RateLimiter.h"

namespace httplib {
class Server;
}

namespace backend {

class BackendServer {
 public:
  static Outcome<std::unique_ptr<BackendServer>> open(const BackendSettings& settings);
  ~BackendServer();

  // Binds the settings' address and port (0: any free port); the port bound.
  Outcome<int> bind();
  // Serves until stop(); requests in flight are finished first.
  void run();
  // From another thread, once run() has been called there.
  void stop();
  bool running() const;

  BackendService& service() { return *service_; }

 private:
  BackendServer(const BackendSettings& settings, std::unique_ptr<BackendService> service);
  void addRoutes();

  BackendSettings settings_;
  std::unique_ptr<BackendService> service_;
  std::unique_ptr<httplib::Server> http_;
  Metrics metrics_;
  RateLimiter limiter_;
  std::atomic<bool> finished_ = false;
};

}  // namespace backend
