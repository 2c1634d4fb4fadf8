#pragma once
// salvo-backend's server on a free loopback port, in a temporary directory, for the tests
// of the game's online parts against the real thing.
#include <unistd.h>

#include <cstdint>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "backend/client/BackendClient.h"
#include "backend/server/BackendServer.h"

namespace account_test {

// A cheap password hash and no rate limit so that a test can fill a board quickly.
class Server {
 public:
  // `versionFile` / `versionDocument`: the versions the server hands out.
  explicit Server(std::string versionFile = "2.0", std::string versionDocument = "2.1",
                  std::int64_t sessionLifetimeSeconds = 30 * 24 * 3600)
      : dir_(std::filesystem::temp_directory_path() / ("salvo-account-" + std::to_string(::getpid()) + "-" +
                                                            std::to_string(counter_++))) {
    std::filesystem::create_directories(dir_);
    settings_.bind = "127.0.0.1";
    settings_.port = 0;
    settings_.database = "sqlite:" + (dir_ / "backend.db").string();
    settings_.threads = 2;
    settings_.logLevel = "off";
    settings_.rateLimit = {0.0, 0.0};
    settings_.passwordHash = {1, 8192};
    settings_.versionFile = versionFile;
    settings_.versionDocument.version = versionDocument;
    settings_.sessionLifetimeSeconds = sessionLifetimeSeconds;
    start();
  }
  // Stops the server and starts it again on the same port and data, with `between` run
  // while it is down (on the data it keeps).
  template <class Between>
  void restart(Between between) {
    stop();
    between();
    settings_.port = port_;
    start();
  }
  ~Server() {
    stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::filesystem::path databaseFile() const { return dir_ / "backend.db"; }

 private:
  void start() {
    auto server = backend::BackendServer::open(settings_);
    if (!server) throw std::runtime_error(server.failure().message);
    server_ = std::move(server.value());
    port_ = server_->bind().value();
    thread_ = std::thread([s = server_.get()] { s->run(); });
  }
  void stop() {
    server_->stop();
    thread_.join();
    server_.reset();
  }

  static inline int counter_ = 0;
  backend::BackendSettings settings_;
  std::filesystem::path dir_;
  std::unique_ptr<backend::BackendServer> server_;
  std::thread thread_;
  int port_ = 0;
};

// Steps a headless menu (or any device with `on` and `frames`) in real time until `done`
// holds or 10 s pass, so that the backend's answers have time to arrive.
template <class Menu, class Pred>
bool stepUntil(Menu& menu, Pred done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!menu.on(done)) {
    if (std::chrono::steady_clock::now() > end) return false;
    menu.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Sends one request through `client` (`send` takes the answer's callback) and polls the
// client until the answer comes, for at most 10 s.
template <class Send>
backend::Reply waitForReply(backend::BackendClient& client, Send send) {
  backend::Reply got;
  bool done = false;
  send([&](const backend::Reply& r) {
    got = r;
    done = true;
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done && std::chrono::steady_clock::now() < until) {
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(done);
  return got;
}

}  // namespace account_test
