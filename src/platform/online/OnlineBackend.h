#pragma once
// The game's online backend, as the game sees it: one call per operation, each answered
// later through its handler, on the main loop, when the device's components poll. The
// desktop form sends the calls to salvo-backend with its client library; tests may put in
// their own with setOnlineBackend.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Device.h"

namespace platform {

struct OnlineReply {
  bool ok = false;      // the call succeeded
  int status = 0;       // 0: the backend was not reached
  std::string error;    // why not, for the log
  nlohmann::json body;  // the answer (null for text answers)
  std::string text;     // the answer as sent
};

using OnlineHandler = std::function<void(const OnlineReply&)>;

class OnlineBackend {
 public:
  virtual ~OnlineBackend() = default;
  // A successful createUser or authenticate makes that user the one user calls are made as.
  virtual void createUser(const std::string& name, const std::string& password, const std::string& email,
                          OnlineHandler done) = 0;
  virtual void authenticate(const std::string& name, const std::string& password, OnlineHandler done) = 0;
  virtual void setUser(const std::string& name) = 0;
  virtual void insertDocument(const std::string& database, const std::string& collection, const std::string& json,
                              OnlineHandler done) = 0;
  virtual void updateDocument(const std::string& database, const std::string& collection, const std::string& id,
                              const std::string& json, OnlineHandler done) = 0;
  virtual void versionDocument(OnlineHandler done) = 0;
  virtual void versionFile(OnlineHandler done) = 0;
  virtual void saveScore(const std::string& board, const std::string& userName, std::int64_t value,
                         OnlineHandler done) = 0;
  virtual void editScore(const std::string& scoreId, std::int64_t value, OnlineHandler done) = 0;
  virtual void topRankers(const std::string& board, int n, const std::string& database, const std::string& collection,
                          OnlineHandler done) = 0;
  virtual void userRanking(const std::string& board, const std::string& userName, OnlineHandler done) = 0;
  // Runs the handlers of the answers that have arrived. Main thread only.
  virtual int poll() = 0;
  // Calls sent and not yet answered through poll().
  virtual int inFlight() const = 0;
};

// The device's backend: the one set, else a client of the address in the device's
// backend::ClientOptions (made on first use).
OnlineBackend& onlineBackend(engine::Device& device);
void setOnlineBackend(engine::Device& device, std::unique_ptr<OnlineBackend> backend);

// A fresh secret for an account of this install: 32 hex digits from the system's random source.
std::string newAccountSecret();

}  // namespace platform
