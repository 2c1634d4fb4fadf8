#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "platform/Paths.h"

namespace platform {

// Where the system keeps its machine id, in the order they are tried.
std::vector<std::filesystem::path> machineIdFiles();

// The identifier of this device, which the secure store binds every value to:
// $SALVO_DEVICE_ID, else the first line of the first non-empty machine id file.
// A system with no identifier at all is an error. The identifier is given as found; the
// secure store normalises one that holds spaces (SecureStore::NormalDeviceId).
engine::Result<std::string> deviceId(const Environment& env,
                                     const std::vector<std::filesystem::path>& idFiles = machineIdFiles());

}  // namespace platform
