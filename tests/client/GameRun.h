#pragma once
// Runs the built game in a window for a screenshot test: its data and settings in `dir`
// (with the game's own relay on a free port, so nothing else running here joins it), no
// sound device, and the exit code back (-1 when it could not be run or did not exit).
#include <filesystem>
#include <string>
#include <vector>

namespace client_test {

// The built game: where SALVO_BIN_DIR says, else beside this test program, so the tests also
// run by hand from any directory.
std::string gameProgram();

int runGame(const std::vector<std::string>& args, const std::filesystem::path& dir, const std::string& deviceId);

}  // namespace client_test
