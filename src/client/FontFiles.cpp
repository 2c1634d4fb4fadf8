/*
 * Finds a font by running fc-match as a child process and reading the path from its standard
 * output through a pipe. A failed spawn, a non-zero exit, empty output or a path that is no
 * regular file all lead to the fallback, which is returned without being checked.
 */
#include "client/FontFiles.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace client {
namespace {

// Runs a program with its arguments (no shell) and returns what it printed.
bool capture(const std::array<std::string, 4>& args, std::string& out) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);

  // One slot more than the arguments: the last stays null, which ends the list.
  std::array<char*, 5> argv{};
  for (std::size_t i = 0; i < args.size(); ++i) argv[i] = const_cast<char*>(args[i].c_str());
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or the read loop would never see the end of the output.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return false;
  }
  char buffer[512];
  ssize_t n = 0;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  // Waits only after draining the pipe: a child blocked on a full pipe would never exit. This also
  // reaps it.
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string findFontFile(std::string_view pattern, std::string_view fallback) {
  std::string file;
  if (capture({"fc-match", "-f", "%{file}", std::string(pattern)}, file)) {
    std::error_code ec;
    if (!file.empty() && std::filesystem::is_regular_file(file, ec)) return file;
  }
  return std::string(fallback);
}

}  // namespace client
