#pragma once
#include <map>
#include <string>
#include <vector>

namespace prefs_test {

struct ProcessResult {
  int exitCode = -1;  // -1 when it could not be started or did not exit normally
  std::string out;
  std::string err;
};

// Runs a program (found on PATH when the name holds no slash) with exactly the given
// environment, feeds it `input` and waits for it to end.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                         const std::string& input = "");

}  // namespace prefs_test
