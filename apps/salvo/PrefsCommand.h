#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "platform/Paths.h"

namespace CLI {
class App;
}

namespace salvo {

// What `salvo prefs` was asked to do, as the command line filled it in.
struct PrefsRequest {
  enum class Action { None, Get, Set, List };
  enum class Type { String, Int, Float };

  Action action = Action::None;
  Type type = Type::String;
  bool secure = false;
  std::string key;
  std::string value;
};

// Adds `prefs get|set|list [--secure] [--int|--float|--string] KEY [VALUE]` to the app; a
// parsed command line leaves its request in `request`, which must outlive the app.
CLI::App& addPrefsCommand(CLI::App& app, PrefsRequest& request);

// Reads or writes this device's preference store exactly as the game does and returns the
// exit code: 0 done, 1 the key is not set (and the catalogue has no default for it), 2 it
// could not be done (bad value, altered entry, unreadable store or settings); a failed
// command changes nothing.
int runPrefsCommand(const PrefsRequest& request, const std::optional<std::filesystem::path>& configFile,
                    const platform::Environment& env, std::ostream& out, std::ostream& err);

}  // namespace salvo
