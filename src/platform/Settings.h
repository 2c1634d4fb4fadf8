#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/Crypto.h"
#include "engine/core/Result.h"
#include "platform/Paths.h"

namespace platform {

// The build's own cipher key and vector for the secure store. Values written with one pair
// read back only with the same pair, so changing them strands every player's progress.
engine::crypto::AesKey defaultSecureStoreKey();
engine::crypto::AesIv defaultSecureStoreIv();

// "secure_store": "key" (64 hex digits) and "iv" (32 hex digits).
struct SecureStoreSettings {
  engine::crypto::AesKey key = defaultSecureStoreKey();
  engine::crypto::AesIv iv = defaultSecureStoreIv();
};

// Everything the settings file can say, each with the value the game uses when it is
// silent. Every key is optional. A new key is a member here (in its section's struct) and
// one line in the section's reader in Settings.cpp.
// "network": "relay" ("host:port" of the room relay; empty: the game starts its own relay
// on loopback, which other machines on the LAN can join) and "embedded_relay_port" (0: any
// free port, for tests that run several games side by side).
// "backend" ("host:port" of salvo-backend; empty: the game runs one inside its process on
// loopback, its file in the data directory), "embedded_backend_port" (0: any free port) and
// "backend_api_key" / "backend_secret_key" (empty: the build's own pair).
struct NetworkSettings {
  std::string relay;
  int embeddedRelayPort = 7350;
  bool lanPlay = false;  // "lan_play": the game's own relay listens on every address, not loopback only
  // "relay_key": the relay's identity key, 64 hex digits; unset: trusted on first use.
  std::optional<std::array<std::uint8_t, 32>> relayKey;
  std::string backend;
  int embeddedBackendPort = 7352;
  std::string backendApiKey;
  std::string backendSecretKey;
};

// "window": "width", "height" (pixels) and "fullscreen".
struct WindowSettings {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
};

// "team_battle": "players" (ships per team battle, and its room's player limit) and
// "fill_step_seconds" (the waiting list's fill step; 0: the game's random 1 to 5 seconds).
struct TeamBattleSettings {
  int players = 6;
  int fillStepSeconds = 0;
};

struct Settings {
  SecureStoreSettings secureStore;
  NetworkSettings network;
  WindowSettings window;
  TeamBattleSettings teamBattle;
};

// The settings file the game reads: the file passed with --config, else $SALVO_CONFIG,
// else salvo.json in the config directory. Empty when there is none to read (no named
// file and no config directory).
std::optional<std::filesystem::path> settingsFile(const std::optional<std::filesystem::path>& configFlag,
                                                  const Environment& env);

// Reads the settings. A missing salvo.json in the config directory means all defaults; a
// named file (--config or $SALVO_CONFIG) that is missing, any file that is not valid JSON,
// and any value of the wrong form are errors that say which file and key.
engine::Result<Settings> loadSettings(const std::optional<std::filesystem::path>& configFlag, const Environment& env);

// The settings held in one JSON text; `source` names it in error messages.
engine::Result<Settings> parseSettings(std::string_view json, std::string_view source);

}  // namespace platform
