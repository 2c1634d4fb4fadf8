/*
 * Starts a program with three pipes as its standard streams, feeds it the input and gathers both
 * outputs and the exit code. The order matters: the child's pipe ends are closed here right after
 * the spawn, the input is written and closed, both outputs are drained until they end, and only
 * then is the child waited for.
 */
#include "integration/prefs/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace prefs_test {

namespace {

// Owns both ends. Close-on-exec keeps the originals out of the child; an inherited write end of
// its own input would keep it from seeing end of file.
struct Pipe {
  int read = -1;
  int write = -1;
  bool open() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    read = ends[0];
    write = ends[1];
    return true;
  }
  static void close(int& fd) {
    if (fd >= 0) ::close(fd);
    // Reset so that the destructor does not close a number that may since have been reused.
    fd = -1;
  }
  ~Pipe() {
    close(read);
    close(write);
  }
};

}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         const std::string& input) {
  ProcessResult result;
  Pipe in, out, err;
  if (!in.open() || !out.open() || !err.open()) return result;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);

  std::vector<std::string> envStrings;
  // Filled completely before pointers are taken, since a growing vector moves its strings.
  for (const auto& [name, value] : env) envStrings.push_back(name + "=" + value);
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  // posix_spawnp looks the program up on the PATH of the caller, not of envp.
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  Pipe::close(in.read);
  // While a write end stays open here, reading that output never reaches its end.
  Pipe::close(out.write);
  Pipe::close(err.write);
  if (spawned != 0) return result;

  // The inputs here are far smaller than a pipe's buffer: write all, then read both outputs.
  std::signal(SIGPIPE, SIG_IGN);
  if (!input.empty() && ::write(in.write, input.data(), input.size()) < 0) {
    // The program closed its input early; its output still says what happened.
  }
  Pipe::close(in.write);

  // Both are watched together, because a child blocked on a full error pipe would never finish its
  // output.
  std::array<pollfd, 2> fds = {pollfd{out.read, POLLIN, 0}, pollfd{err.read, POLLIN, 0}};
  std::string* sinks[] = {&result.out, &result.err};
  int openOutputs = 2;
  while (openOutputs > 0) {
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        // poll skips negative descriptors; Pipe still closes the real one.
        fds[i].fd = -1;
        --openOutputs;
      }
    }
  }

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal keeps the initial -1.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace prefs_test
