#pragma once
// salvo-backend's server on a free loopback port, in a temporary directory, for the tests
// of the game's online parts against the real thing.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "backend/server/BackendServer.h"

namespace account_test {

// A cheap password hash and no rate limit so that a test can fill a board quickly.
class Server {
 public:
  // `versionFile` / `versionDocument`: the versions the server hands out.
  explicit Server(std::string versionFile = "2.0", std::string versionDocument = "2.1")
      : dir_(std::filesystem::temp_directory_path() / ("salvo-account-" + std::to_string(::getpid()) + "-" +
                                                            std::to_string(counter_++))) {
    std::filesystem::create_directories(dir_);
    backend::BackendSettings settings;
    settings.bind = "127.0.0.1";
    settings.port = 0;
    settings.database = "sqlite:" + (dir_ / "backend.db").string();
    settings.threads = 2;
    settings.logLevel = "off";
    settings.rateLimit = {0.0, 0.0};
    settings.passwordHash = {1, 8192};
    settings.versionFile = versionFile;
    settings.versionDocument.version = versionDocument;
    auto server = backend::BackendServer::open(settings);
    if (!server) throw std::runtime_error(server.failure().message);
    server_ = std::move(server.value());
    port_ = server_->bind().value();
    thread_ = std::thread([s = server_.get()] { s->run(); });
  }
  ~Server() {
    server_->stop();
    thread_.join();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  static inline int counter_ = 0;
  std::filesystem::path dir_;
  std::unique_ptr<backend::BackendServer> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace account_test
