#pragma once
// The game's debug log: the current device's plain text log.
#include <spdlog/logger.h>

#include "engine/core/Device.h"

namespace engine::Debug {

template <class... Args>
void Log(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  Device::current().log().info(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void LogWarning(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  Device::current().log().warn(fmt, std::forward<Args>(args)...);
}
template <class... Args>
void LogError(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  Device::current().log().error(fmt, std::forward<Args>(args)...);
}

}  // namespace engine::Debug
