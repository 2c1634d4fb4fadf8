/*
 * Starts the salvo program headless as a child process, with a data directory, device id and
 * output files derived from its name, and gives back what it leaves behind. The constructor
 * launches it, wait() collects its exit code or kills it at the deadline, and the readers then
 * parse the report and trace files. An exitCode_ of -2 marks a child not yet reaped, which both
 * wait() and the destructor rely on. Files are complete only once the child has ended, so call
 * wait() before reading them.
 */
#include "integration/match/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

extern char** environ;

namespace salvo::test {

// A failed launch does not throw: pid_ is then left unset and wait() returns -1.
GameProcess::GameProcess(std::string name, const std::vector<std::string>& args, const std::filesystem::path& dir)
    : name_(std::move(name)), dir_(dir) {
  const char* bin = std::getenv("SALVO_BIN_DIR");
  std::string program = std::string(bin ? bin : ".") + "/salvo";
  std::vector<std::string> argv = {program, "--headless", "--name", name_, "--report", report().string(),
                                   "--trace", trace().string(), "--log-level", "warn"};
  argv.insert(argv.end(), args.begin(), args.end());

  std::filesystem::create_directories(dir_ / (name_ + "-data"));
  std::vector<std::string> env;
  // The data directory and device id are replaced below, while SALVO_CONFIG and DISPLAY are
  // removed outright, so the child inherits neither.
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    if (entry.rfind("SALVO_DATA_DIR=", 0) == 0 || entry.rfind("SALVO_DEVICE_ID=", 0) == 0 ||
        entry.rfind("SALVO_CONFIG=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0)
      continue;
    env.push_back(entry);
  }
  env.push_back("SALVO_DATA_DIR=" + (dir_ / (name_ + "-data")).string());
  env.push_back("SALVO_DEVICE_ID=device-" + name_);
  env.push_back("XDG_CONFIG_HOME=" + dir_.string());

  // These arrays point into the strings of argv and env, which must not change or go away before
  // posix_spawn returns. Both need a closing null pointer.
  std::vector<char*> cargv, cenv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string out = (dir_ / (name_ + ".out")).string();
  // O_TRUNC means that a second process with the same name and directory overwrites the first
  // one's output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, cargv.data(), cenv.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
}

GameProcess::~GameProcess() {
  // A reaped pid may already belong to another process, so only an unreaped child is killed. The
  // waitpid keeps it from staying a zombie.
  if (pid_ > 0 && exitCode_ == -2) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// Polls every 50 ms. Returns -1 for a child that never started, died from a signal or ran past the
// deadline; later calls repeat the stored result. With 0 seconds the child is killed without a
// single poll.
int GameProcess::wait(double seconds) {
  if (pid_ <= 0) return -1;
  if (exitCode_ != -2) return exitCode_;
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return exitCode_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  exitCode_ = -1;
  return exitCode_;
}

nlohmann::json GameProcess::readReport() const {
  std::ifstream in(report());
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  // A missing or broken report becomes an empty object, so callers can test it with contains().
  return j.is_discarded() ? nlohmann::json::object() : j;
}

std::vector<nlohmann::json> GameProcess::readTrace() const {
  std::vector<nlohmann::json> lines;
  std::ifstream in(trace());
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    // A line that does not parse, such as one cut short when the child was killed, is skipped and
    // the rest kept.
    if (!j.is_discarded()) lines.push_back(std::move(j));
  }
  return lines;
}

std::string GameProcess::output() const {
  // Read whole, as text: streaming an empty file's buffer would stop the rest.
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  return read(dir_ / (name_ + ".out")) + "\n--- stderr ---\n" + read(dir_ / (name_ + ".out.err"));
}

}  // namespace salvo::test
