/*
 * Picks one identifier by trying the environment, then each file in the caller's order, and stops
 * at the first that yields text.
 */
#include "platform/DeviceId.h"

#include <fstream>

namespace platform {

namespace {

std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  // last exists whenever first does: two spaces, "ab" and a carriage return give 2 and 3, so two
  // characters stay.
  return text.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::filesystem::path> machineIdFiles() { return {"/etc/machine-id", "/var/lib/dbus/machine-id"}; }

engine::Result<std::string> deviceId(const Environment& env, const std::vector<std::filesystem::path>& idFiles) {
  if (auto chosen = env("SALVO_DEVICE_ID"); chosen && !chosen->empty()) {
    return std::move(*chosen);
  }
  for (const auto& file : idFiles) {
    std::ifstream in(file);
    std::string line;
    if (in && std::getline(in, line)) {
      // A file whose first line is blank is passed over, even if later lines hold text.
      if (auto id = trimmed(std::move(line)); !id.empty()) return id;
    }
  }
  std::string tried;
  for (const auto& file : idFiles) tried += (tried.empty() ? "" : ", ") + file.string();
  return engine::Error{"cannot find this device's identifier: SALVO_DEVICE_ID is not set and no machine id was found (" +
                       tried + ")"};
}

}  // namespace platform
