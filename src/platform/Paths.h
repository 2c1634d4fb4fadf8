#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Result.h"

namespace platform {

// Reads one environment variable; empty when it is not set. Passed in so that tests and
// tools can say what the environment holds without touching the process's own.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

// The environment of this process.
Environment processEnvironment();

// Where the game keeps its files (the preference store among them):
// $SALVO_DATA_DIR, else $XDG_DATA_HOME/salvo, else ~/.local/share/salvo.
// Created when missing; fails with a clear message when it cannot be found or made.
engine::Result<std::filesystem::path> dataDirectory(const Environment& env);

// Where the settings file is looked for: $XDG_CONFIG_HOME/salvo, else ~/.config/salvo.
// Only named here, never created (the game writes nothing there).
engine::Result<std::filesystem::path> configDirectory(const Environment& env);

// Where the game's content (ship templates, maps, captain names) is read from:
// $SALVO_DATA_ROOT, else the data/ folder of the source tree the build came from.
std::filesystem::path contentDirectory(const Environment& env);

}  // namespace platform
