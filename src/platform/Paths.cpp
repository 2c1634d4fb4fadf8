/*
 * Works out the game's directories from an environment that is passed in, so no lookup here reads
 * the process's own variables unless processEnvironment() supplied them. The data and config
 * directories share one fallback chain, and an empty variable counts as unset throughout. Only
 * dataDirectory touches the disk.
 */
#include "platform/Paths.h"

#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

std::optional<std::string> nonEmpty(const Environment& env, const std::string& name) {
  auto value = env(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

// An XDG base directory that is relative must be ignored, as if it were unset.
std::optional<std::filesystem::path> xdgBase(const Environment& env, const std::string& name) {
  const auto value = nonEmpty(env, name);
  // A value of "data" is dropped here, and the caller goes on to HOME.
  if (!value || !std::filesystem::path(*value).is_absolute()) return std::nullopt;
  return std::filesystem::path(*value);
}

engine::Result<std::filesystem::path> underXdgOrHome(const Environment& env, const std::string& xdgName,
                                                     const std::filesystem::path& homeRelative, const char* what) {
  if (const auto base = xdgBase(env, xdgName)) return *base / "salvo";
  // With HOME=/home/a and homeRelative .config this gives /home/a/.config/salvo.
  if (const auto home = nonEmpty(env, "HOME")) return std::filesystem::path(*home) / homeRelative / "salvo";
  return engine::Error{std::string("cannot find the ") + what + ": neither " + xdgName + " nor HOME is set"};
}

}  // namespace

Environment processEnvironment() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    // Copied at once, since a later change to the environment may overwrite what getenv points to.
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
}

engine::Result<std::filesystem::path> dataDirectory(const Environment& env) {
  auto directory = [&]() -> engine::Result<std::filesystem::path> {
    // Used as given: no "salvo" is appended, and a relative path is accepted.
    if (const auto chosen = nonEmpty(env, "SALVO_DATA_DIR")) return std::filesystem::path(*chosen);
    return underXdgOrHome(env, "XDG_DATA_HOME", std::filesystem::path(".local") / "share", "data directory");
  }();
  if (!directory) return directory;

  std::error_code error;
  std::filesystem::create_directories(*directory, error);
  // An existing directory is no error to create_directories. If it did fail, the || stops before
  // is_directory can overwrite `error`, which the message needs.
  if (error || !std::filesystem::is_directory(*directory, error)) {
    return engine::Error{"cannot use the data directory " + directory->string() + ": " +
                         (error ? error.message() : std::string("not a directory"))};
  }
  return directory;
}

engine::Result<std::filesystem::path> configDirectory(const Environment& env) {
  return underXdgOrHome(env, "XDG_CONFIG_HOME", ".config", "config directory");
}

std::filesystem::path contentDirectory(const Environment& env) {
  if (auto root = env("SALVO_DATA_ROOT"); root && !root->empty()) return *root;
  return SALVO_SOURCE_DATA_DIR;
}

}  // namespace platform
