/*
 * Starts the game as a child process with its own settings and data, waits for it to end and hands
 * back its exit code. The program is located first, then a settings file is written if needed, and
 * the arguments and environment are assembled before the spawn.
 */
#include "GameRun.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

extern char** environ;

namespace client_test {

std::string gameProgram() {
  if (const char* dir = std::getenv("SALVO_BIN_DIR")) return std::string(dir) + "/salvo";
  std::error_code error;
  // The error-code form does not throw: if the link cannot be read, the result falls back to
  // ./salvo.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return (error ? std::filesystem::path(".") : self.parent_path()) / "salvo";
}

int runGame(const std::vector<std::string>& args, const std::filesystem::path& dir, const std::string& deviceId) {
  std::filesystem::create_directories(dir / "salvo");
  // A test that wrote its own settings beforehand keeps them.
  if (!std::filesystem::exists(dir / "salvo" / "salvo.json"))
    std::ofstream(dir / "salvo" / "salvo.json") << R"({"network": {"embedded_relay_port": 0, "embedded_backend_port": 0}})";
  std::string program = gameProgram();
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("SALVO_DATA_DIR=" + (dir / "data").string());
  env.push_back("SALVO_DEVICE_ID=" + deviceId);
  env.push_back("XDG_CONFIG_HOME=" + dir.string());
  env.push_back("SDL_AUDIODRIVER=dummy");
  // These hold pointers into the strings above, so both string lists must be complete by now: a
  // later push_back could move the strings. Each array ends with the null that posix_spawn needs.
  std::vector<char*> cargv, cenv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, cargv.data(), cenv.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace client_test
