#pragma once
// The device the game runs on in this process: its settings, its preference store in the
// data directory, its identifier, its way to the relay (a named one, or one started here),
// and the game's content registered with it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "EmbeddedRelay.h"
#include "backend/client/BackendClient.h"
#include "backend/server/EmbeddedBackend.h"
#include "engine/core/Device.h"
#include "engine/core/Result.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

namespace salvo {

struct GameOptions {
  std::optional<std::filesystem::path> configFile;
  std::string relay;  // "host:port"; empty: the settings' relay, else one started here
  std::uint64_t seed = 0;  // 0: from the clock
  float frameTime = 1.0f / 60.0f;
  std::string logLevel = "info";
};

struct GameDevice {
  platform::Settings settings;
  std::unique_ptr<EmbeddedRelay> relay;  // null when playing on another machine's relay
  std::string relayAddress;
  std::unique_ptr<backend::EmbeddedBackend> backend;  // null when a shared backend is named
  std::unique_ptr<engine::Device> device;
};

engine::Result<GameDevice> makeGameDevice(const GameOptions& options, const platform::Environment& env);

}  // namespace salvo
