#pragma once
// A test that runs the real `salvo --headless` in a data and config directory of its own,
// with the game's own relay and backend on free ports so that no other game running here is
// ever joined. `game(args)` runs it; `environment()` is what it runs in.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "integration/prefs/Process.h"

namespace prefs_test {

class HeadlessRun : public ::testing::Test {
 protected:
  HeadlessRun(std::string prefix, std::string deviceId) : prefix_(std::move(prefix)), deviceId_(std::move(deviceId)) {}

  void SetUp() override {
    const char* binDir = std::getenv("SALVO_BIN_DIR");
    ASSERT_NE(binDir, nullptr) << "SALVO_BIN_DIR names where the salvo program is";
    salvo = (std::filesystem::path(binDir) / "salvo").string();
    dir = std::filesystem::temp_directory_path() /
          (prefix_ + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "config" / "salvo");
    std::ofstream(dir / "config" / "salvo" / "salvo.json") << R"({"network": {"embedded_relay_port": 0, "embedded_backend_port": 0}})";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::map<std::string, std::string> environment() const {
    std::map<std::string, std::string> env = {{"SALVO_DATA_DIR", (dir / "data").string()},
                                              {"SALVO_DEVICE_ID", deviceId_},
                                              {"HOME", dir.string()},
                                              {"XDG_CONFIG_HOME", (dir / "config").string()}};
    for (const char* name : {"PATH", "SALVO_DATA_ROOT"})
      if (const char* v = std::getenv(name)) env[name] = v;
    return env;
  }
  ProcessResult game(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {salvo, "--headless", "--log-level", "warn"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, environment());
  }

  std::string salvo;
  std::filesystem::path dir;

 private:
  std::string prefix_;
  std::string deviceId_;
};

}  // namespace prefs_test
