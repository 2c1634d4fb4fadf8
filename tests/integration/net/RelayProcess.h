/*
 * Starts a relay as a child process and drives several in-process clients against it from one
 * thread. The constructor spawns the program with its stdout on a pipe and reads the port from the
 * line it prints; tests pass `address()` to `LoopbackDevices::add`. Nothing runs in the background
 * for the clients: they advance only while a wait loop or `pollAll` is called, and each poll's
 * events pile up in that client's log until cleared.
 */
#pragma once
// The real salvo-relay, started for one test on a free loopback port and stopped after it.

#include "net/Client.h"
#include "net/Clock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace net::testing {

// Owns the child process and, when it made one, the key directory, so it can't be copied: two
// destructors would act on the same pid. A failed start leaves `port()` at 0, which tests check
// before going on.
class RelayProcess {
 public:
  // On `port`, or on a free one when it is 0.
  explicit RelayProcess(std::vector<std::string> extraArgs = {}, std::uint16_t port = 0) {
    const char* binDir = std::getenv("SALVO_BIN_DIR");
    if (binDir == nullptr) {
      ADD_FAILURE() << "SALVO_BIN_DIR is not set";
      return;
    }
    std::string program = std::string(binDir) + "/salvo-relay";
    std::vector<std::string> args = {program, "--port", std::to_string(port), "--log-level", "warn"};
    // Its identity lives in a directory of the test's own unless the test names a key file.
    if (std::find(extraArgs.begin(), extraArgs.end(), "--key-file") == extraArgs.end()) {
      char dir[] = "/tmp/salvo-relay-test-XXXXXX";
      // `mkdtemp` writes the final name into `dir`, hence a writable array. On failure `keyDir_`
      // stays empty and no key file is passed.
      if (mkdtemp(dir) != nullptr) {
        keyDir_ = dir;
        args.insert(args.end(), {"--key-file", keyDir_ + "/relay.key"});
      }
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // These pointers reach into the strings of `args`, so `args` must not change between here and
    // the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) {
      ADD_FAILURE() << "pipe failed";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, `readPort` sees end of file if the child exits early,
    // instead of waiting out its deadline.
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      // A failed spawn leaves the pid unspecified; 0 keeps the destructor from signalling it.
      pid_ = 0;
      ADD_FAILURE() << "cannot start " << program;
      return;
    }
    port_ = readPort(out[0]);
    close(out[0]);
    if (port_ == 0) ADD_FAILURE() << "salvo-relay did not say its port";
  }

  ~RelayProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      // Waits for the exit, so the relay is gone before its key directory is removed.
      waitpid(pid_, &status, 0);
    }
    std::error_code error;
    if (!keyDir_.empty()) std::filesystem::remove_all(keyDir_, error);
  }

  RelayProcess(const RelayProcess&) = delete;
  RelayProcess& operator=(const RelayProcess&) = delete;

  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::uint16_t port() const { return port_; }
  bool running() const {
    int status = 0;
    // With `WNOHANG`, 0 means the child exists and has not exited.
    return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
  }

 private:
  // "salvo-relay listening on port N", within a few seconds.
  static std::uint16_t readPort(int fd) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      // The short timeout brings the loop back to its deadline even when the child prints nothing.
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[128];
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    auto at = line.find("port ");
    // For "port 40123\n", `at + 5` skips "port " and `stoi` stops at the newline, giving 40123.
    return at == std::string::npos ? 0 : static_cast<std::uint16_t>(std::stoi(line.substr(at + 5)));
  }

  pid_t pid_ = 0;
  std::uint16_t port_ = 0;
  std::string keyDir_;
};

// Real clients on the wall clock, each with its event log, polled together.
class LoopbackDevices {
 public:
  std::size_t add(const std::string& address, const std::string& appVersion, ClientOptions options = {}) {
    auto client = std::make_unique<Client>(clock_, std::move(options));
    EXPECT_TRUE(client->connect(address, appVersion));
    // Clients and logs grow together, so the returned index fits both.
    clients_.push_back(std::move(client));
    logs_.emplace_back();
    return clients_.size() - 1;
  }
  Client& operator[](std::size_t i) { return *clients_.at(i); }
  // The reference may dangle after a later `add`, which can reallocate `logs_`.
  const std::vector<Event>& events(std::size_t i) const { return logs_.at(i); }
  void clearEvents(std::size_t i) { logs_.at(i).clear(); }

  void pollAll() {
    for (std::size_t i = 0; i < clients_.size(); ++i) {
      const std::vector<Event>& events = clients_[i]->poll();
      logs_[i].insert(logs_[i].end(), events.begin(), events.end());
    }
  }
  // Polls every 2 ms until `done` holds or `seconds` pass; `done`'s result.
  bool waitUntil(const std::function<bool()>& done, double seconds = 10.0) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      pollAll();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last check, without another poll, for a condition met during the final sleep.
    return done();
  }
  void runFor(double seconds) {
    waitUntil([] { return false; }, seconds);
  }

 private:
  // Declared before the clients, so it is destroyed after them.
  SteadyClock clock_;
  std::vector<std::unique_ptr<Client>> clients_;
  std::vector<std::vector<Event>> logs_;
};

}  // namespace net::testing
