/*
 * Gives tests a temporary directory, whole-file writing and reading, and an environment lookup
 * that answers from a fixed map. A test makes a TempDir first, builds file paths with its /
 * operator and passes them to writeFile and readFile.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/Paths.h"

namespace prefs_test {

// A fresh directory of its own, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "salvo-prefs-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs the string's writable buffer. If it fails,
    // path_ stays empty.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    // The error_code overload reports a failed removal here instead of throwing out of a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the directory while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the text can be read back as soon
  // as this returns.
  std::ofstream(file, std::ios::binary) << text;
}

inline std::string readFile(const std::filesystem::path& file) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An environment that holds exactly these variables.
inline platform::Environment environment(std::map<std::string, std::string> variables) {
  // The closure owns the map, so it may outlive the call that made it. A variable set to empty
  // text is found, unlike a missing one.
  return [variables = std::move(variables)](const std::string& name) -> std::optional<std::string> {
    const auto found = variables.find(name);
    if (found == variables.end()) return std::nullopt;
    return found->second;
  };
}

}  // namespace prefs_test
