/*
 * Assembles the device the game plays on, from the caller's options and the environment. Settings
 * are loaded first, then the data directory, the preference store and the device identifier; a
 * failure in one of these is returned before the device exists. After that the device is created
 * and given its store and identifier, then its relay and backend addresses, and last the game's
 * content. A relay or backend that cannot be started here is only logged, and the game turns to
 * the same port on this machine instead.
 */
#include "GameDevice.h"

#include <chrono>

#include "engine/prefs/PreferenceStore.h"
#include "game/scenes/GameContent.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/PhotonNetwork.h"
#include "platform/DeviceId.h"

namespace salvo {

namespace {

// The named backend, else this machine's own, as the relay. The game's online services
// find where to send their requests in the device's backend::ClientOptions.
void startBackend(GameDevice& game, const std::filesystem::path& dataDir) {
  const platform::NetworkSettings& net = game.settings.network;
  backend::ClientOptions& client = game.device->local<backend::ClientOptions>();
  // An empty key in the settings leaves what the client options already hold, here and for the
  // secret key below.
  if (!net.backendApiKey.empty()) client.credentials.apiKey = net.backendApiKey;
  if (!net.backendSecretKey.empty()) client.credentials.secretKey = net.backendSecretKey;
  client.address = net.backend;
  // With a named backend nothing is started and game.backend stays null.
  if (!client.address.empty()) return;
  auto port = static_cast<std::uint16_t>(net.embeddedBackendPort);
  auto started = backend::EmbeddedBackend::start(dataDir, port);
  if (started) {
    game.backend = std::move(started.value());
    client.address = game.backend->address();
  } else {
    client.address = "127.0.0.1:" + std::to_string(port);
    game.device->log().info("no backend of our own ({}): using the one on port {}", started.failure().message, port);
  }
}

}  // namespace

engine::Result<GameDevice> makeGameDevice(const GameOptions& options, const platform::Environment& env) {
  GameDevice game;
  auto settings = platform::loadSettings(options.configFile, env);
  if (!settings) return settings.error();
  game.settings = settings.value();

  auto dataDir = platform::dataDirectory(env);
  if (!dataDir) return dataDir.error();
  auto store = engine::PreferenceStore::open(dataDir.value() / "prefs.db");
  if (!store) return store.error();
  auto id = platform::deviceId(env);
  if (!id) return id.error();

  std::uint64_t seed = options.seed ? options.seed
                                    : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  game.device = std::make_unique<engine::Device>(
      engine::DeviceOptions{.name = "salvo", .seed = seed, .frameTime = options.frameTime, .logLevel = options.logLevel});
  engine::Device& device = *game.device;
  engine::Device::Scope scope(device);
  // The opened store moves into the device, which owns it from here; the local result must not be
  // used as a store afterwards.
  device.setPrefs(std::make_unique<engine::PreferenceStore>(std::move(store.value())));
  device.setDeviceId(id.value());
  device.local<game::SecurePrefsConfig>().cipher = game.settings.secureStore;

  // A named relay, else this machine's own: started here, or already running here.
  game.relayAddress = !options.relay.empty() ? options.relay : game.settings.network.relay;
  if (game.relayAddress.empty()) {
    auto port = static_cast<std::uint16_t>(game.settings.network.embeddedRelayPort);
    game.relay = EmbeddedRelay::start(port, game.settings.network.lanPlay);
    game.relayAddress = game.relay ? game.relay->address() : "127.0.0.1:" + std::to_string(port);
    if (!game.relay) device.log().info("a relay already listens on port {}: joining it", port);
  }
  // The game's own relay is pinned by its key; any other by the setting, else by the key it
  // showed the first time, kept in the data directory.
  std::optional<net::PublicKey> relayKey;
  if (game.relay) relayKey = game.relay->identityKey();
  if (!relayKey) relayKey = game.settings.network.relayKey;
  device.local<game::PhotonNetwork>().configure({.relayAddress = game.relayAddress,
                                                 .log = device.log().clone("net"),
                                                 .relayKey = relayKey,
                                                 .knownRelays = dataDir.value() / "known_relays"});
  // Needs the settings and the device in place, since it writes the client options into the device
  // and logs through it.
  startBackend(game, dataDir.value());

  game::registerGameContent(device, platform::contentDirectory(env));
  return game;
}

}  // namespace salvo
