#pragma once
// A headless `salvo` started for a test: its own data directory, device id and files, the
// rest of the environment as the test's.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace salvo::test {

class GameProcess {
 public:
  GameProcess(std::string name, const std::vector<std::string>& args, const std::filesystem::path& dir);
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Waits up to `seconds` for the program to end; its exit code, or -1 (then it is killed).
  int wait(double seconds);
  bool started() const { return pid_ > 0; }

  std::filesystem::path report() const { return dir_ / (name_ + ".json"); }
  std::filesystem::path trace() const { return dir_ / (name_ + ".trace"); }
  nlohmann::json readReport() const;
  std::vector<nlohmann::json> readTrace() const;
  std::string output() const;

 private:
  std::string name_;
  std::filesystem::path dir_;
  int pid_ = 0;
  int exitCode_ = -2;
};

}  // namespace salvo::test
