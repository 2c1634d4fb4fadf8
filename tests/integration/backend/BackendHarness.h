/*
 * Ties each server's life to an object: the constructor starts the program and the destructor
 * stops it. BackendProcess learns its port from the child's first line of output, while the
 * PostgreSQL and Redis types take one from freePort and pass it on the command line. Those two
 * report a failed start through ready(), which has to be checked before use; BackendProcess
 * records a test failure instead. Requests then go through await, which keeps polling the client
 * until the callback has run.
 */
#pragma once
// Real processes for the backend tests: salvo-backend itself, a throwaway PostgreSQL
// cluster from Debian's postgresql-15 binaries, and a redis-server, each on a free
// loopback port and gone after the test. Plus a way to wait for a client's reply.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend/client/BackendClient.h"

extern char** environ;

namespace backend::testing {

namespace fs = std::filesystem;

// A directory under /tmp, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X's in place, so it needs a writable string rather than a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "salvo-backend-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Binds to port 0 so that the kernel picks a port, then reads the choice back with getsockname.
// The socket is closed before returning, so the number is not reserved for the caller.
inline int freePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  close(fd);
  return ntohs(a.sin_port);
}

// Runs a program to its end; its exit status (-1 when it could not start).
inline int runProgram(std::vector<std::string> args, bool quiet = true) {
  // argv points into the strings of args, which must stay unchanged until the spawn; the closing
  // null marks the end of the list.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  // The p variant searches PATH, so bare names such as "psql" work. It returns an error number
  // instead of setting errno.
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A program ended by a signal has no exit status and also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The settings every test starts from: cheap password hashing, a generous rate limit.
inline nlohmann::json testSettings(const std::string& database) {
  // The fixed date is the one BoardsTest builds its board names from, W2024 and WMARCH.
  return {{"database", database},
          {"log_level", "warn"},
          {"password_hash", {{"ops_limit", 1}, {"mem_limit", 8192}}},
          {"rate_limit", {{"requests_per_second", 100000}, {"burst", 100000}}},
          {"today", "2024-03-15"}};
}

// The real salvo-backend on a free loopback port.
class BackendProcess {
 public:
  BackendProcess(const fs::path& dir, nlohmann::json settings) : config_(dir / "backend.json") {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // backend reads it.
    std::ofstream(config_) << settings.dump(2);
    start();
  }
  ~BackendProcess() { stop(SIGTERM); }
  // One object owns the pid; a copy would signal and wait for the same process again.
  BackendProcess(const BackendProcess&) = delete;
  BackendProcess& operator=(const BackendProcess&) = delete;

  void start() {
    const char* binDir = std::getenv("SALVO_BIN_DIR");
    if (binDir == nullptr) {
      ADD_FAILURE() << "SALVO_BIN_DIR is not set";
      return;
    }
    std::string program = std::string(binDir) + "/salvo-backend";
    // Port 0 lets the system choose at every start, so the address can change over a restart and
    // clients need to be made anew.
    std::vector<std::string> args = {program, "--config", config_.string(), "--port", "0", "--bind", "127.0.0.1"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only stdout goes into the pipe; stderr still reaches the test's own output.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a child that dies early shows up as end of file in
    // readPort instead of a wait until its deadline.
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      pid_ = 0;
      ADD_FAILURE() << "cannot start " << program;
      return;
    }
    port_ = readPort(out[0]);
    close(out[0]);
    if (port_ == 0) ADD_FAILURE() << "salvo-backend did not say its port";
  }

  // Sends the signal and waits for the process to end; its exit status (-1 if killed).
  int stop(int signal) {
    // Makes a second stop harmless, as when the destructor follows an explicit one. It also keeps
    // kill from getting pid 0, which would signal the test's whole process group.
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Reuses the same settings file, and so the same database.
  void restart() {
    stop(SIGTERM);
    start();
  }

  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  bool running() const {
    int status = 0;
    // With WNOHANG waitpid returns at once, and 0 means the child has not ended.
    return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
  }

 private:
  static int readPort(int fd) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      // Waits in slices of 100 ms so that the deadline is checked even while the child is silent.
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[128];
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<std::size_t>(n));
    }
    auto at = line.find("port ");
    // stoi stops at the first non-digit: "port 40123\n" gives 40123. Without "port " the result is
    // 0, which start reports as a failure.
    return at == std::string::npos ? 0 : std::stoi(line.substr(at + 5));
  }

  fs::path config_;
  pid_t pid_ = 0;
  int port_ = 0;
};

// The directory holding Debian's postgresql-15 programs; empty when not installed.
inline fs::path postgresBinaries() {
  // Version 15 is preferred and 16 is accepted; a directory counts only if it holds both programs.
  for (const char* dir : {"/usr/lib/postgresql/15/bin", "/usr/lib/postgresql/16/bin"})
    if (fs::exists(fs::path(dir) / "initdb") && fs::exists(fs::path(dir) / "pg_ctl")) return dir;
  return {};
}

// A PostgreSQL cluster in a temporary directory. As root it runs as the postgres user,
// which the server insists on.
class PostgresCluster {
 public:
  PostgresCluster() {
    fs::path bin = postgresBinaries();
    if (bin.empty()) return;
    port_ = freePort();
    // mkdtemp gives access to the owner alone, but under root the postgres user has to create the
    // data directory in here.
    fs::permissions(dir_.path(), fs::perms::all);
    data_ = dir_.path() / "data";
    std::vector<std::string> asUser;
    if (geteuid() == 0) asUser = {"runuser", "-u", "postgres", "--"};
    auto run = [&](std::vector<std::string> args) {
      args.insert(args.begin(), asUser.begin(), asUser.end());
      return runProgram(args);
    };
    if (run({(bin / "initdb").string(), "-D", data_.string(), "-A", "trust", "-U", "salvo", "--no-sync"}) != 0) return;
    // -k puts the Unix socket in the temporary directory, so the server needs no access to the
    // system's default one.
    std::string options = "-p " + std::to_string(port_) + " -k " + dir_.path().string() +
                          " -c listen_addresses=127.0.0.1 -c fsync=on";
    // -w returns only once the server accepts connections, so ready_ can be set right after.
    if (run({(bin / "pg_ctl").string(), "-D", data_.string(), "-o", options, "-w", "-l",
             (dir_.path() / "log").string(), "start"}) != 0)
      return;
    pgCtl_ = bin / "pg_ctl";
    asUser_ = asUser;
    ready_ = true;
  }
  ~PostgresCluster() {
    if (!ready_) return;
    std::vector<std::string> args = asUser_;
    // Immediate mode skips the orderly shutdown, which is fine for data about to be deleted. -w
    // holds the destructor until the server is gone, before dir_ is removed.
    for (std::string a : {pgCtl_.string(), std::string("-D"), data_.string(), std::string("-m"), std::string("immediate"),
                          std::string("-w"), std::string("stop")})
      args.push_back(a);
    runProgram(args);
  }

  bool ready() const { return ready_; }
  // A fresh, empty database in the cluster.
  std::string newDatabase() {
    // Numbered from salvo_test_1, so tests sharing the cluster do not see each other's data.
    std::string name = "salvo_test_" + std::to_string(++databases_);
    runProgram({"psql", "-h", "127.0.0.1", "-p", std::to_string(port_), "-U", "salvo", "-d", "postgres", "-c",
                "CREATE DATABASE " + name});
    return "postgresql://salvo@127.0.0.1:" + std::to_string(port_) + "/" + name;
  }

 private:
  TempDir dir_;
  fs::path data_;
  fs::path pgCtl_;
  std::vector<std::string> asUser_;
  int port_ = 0;
  int databases_ = 0;
  bool ready_ = false;
};

// redis-server on a free loopback port, nothing saved to disk.
class RedisServer {
 public:
  RedisServer() {
    port_ = freePort();
    // Daemonized, the server outlives this command and is no child of the test; the pid file is
    // how the destructor finds it.
    if (runProgram({"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                    "--daemonize", "yes", "--pidfile", (dir_.path() / "redis.pid").string(), "--dir",
                    dir_.path().string()}) != 0)
      return;
    // Ready once it answers.
    for (int i = 0; i < 100 && !ready_; ++i) {
      ready_ = runProgram({"redis-cli", "-p", std::to_string(port_), "ping"}) == 0;
      if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~RedisServer() {
    std::ifstream pidFile(dir_.path() / "redis.pid");
    pid_t pid = 0;
    if (pidFile >> pid && pid > 0) {
      kill(pid, SIGTERM);
      // waitpid works only on children, so signal 0 is used to probe whether the process still
      // exists, for about 2 s at most.
      for (int i = 0; i < 100 && kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  bool ready() const { return ready_; }
  std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  // Empties it, as a Redis restarted without persistence would be.
  void flushAll() { runProgram({"redis-cli", "-p", std::to_string(port_), "flushall"}); }
  // Drops the cached Lua scripts but keeps the data, so a later EVALSHA is answered with NOSCRIPT.
  void flushScripts() { runProgram({"redis-cli", "-p", std::to_string(port_), "script", "flush"}); }

 private:
  TempDir dir_;
  int port_ = 0;
  bool ready_ = false;
};

// Issues one request through `client` and polls until its reply comes back.
template <class Issue>
Reply await(BackendClient& client, Issue issue, double seconds = 10.0) {
  // Stays empty until the callback runs, which tells a missing reply from one that carries an
  // error.
  std::optional<Reply> got;
  issue([&got](const Reply& r) { got = r; });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!got && std::chrono::steady_clock::now() < deadline) {
    client.poll();
    if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A timeout fails the test without stopping it; the caller goes on with a default Reply.
  if (!got) {
    ADD_FAILURE() << "no reply within " << seconds << " s";
    return {};
  }
  return *got;
}

}  // namespace backend::testing
