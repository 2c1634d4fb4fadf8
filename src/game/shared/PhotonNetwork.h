#pragma once
// The game's side of the networking service on one device: the connection, the room, the
// networked objects of this scene by view number, remote calls and server time. It polls
// the service once per frame, before the physics steps, and hands every event to the
// components that listen (NetworkEvents) and every call to its view.
//
// Networked objects are created from the device's templates: by the creator at once, on
// every other device when the relay tells of the creation (a newcomer hears of every object
// that exists). Leaving the room or losing the connection removes them all from this scene.
#include <filesystem>
#include <functional>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "game/shared/PhotonView.h"
#include "net/Client.h"

namespace game {

struct NetworkSettings {
  // "host:port" of the relay.
  std::string relayAddress = "127.0.0.1:7350";
  // Tests and bots may supply their own way to the relay (the virtual network) and clock.
  std::function<std::unique_ptr<net::Transport>()> transport;
  const net::Clock* clock = nullptr;
  std::shared_ptr<spdlog::logger> log;
  // The relay's identity key when known (the game's own relay, a setting); else relays
  // are trusted on first use and remembered in `knownRelays` (empty: not remembered).
  std::optional<net::PublicKey> relayKey;
  std::filesystem::path knownRelays;
  // How the connection is tried again and got back when it drops; unset: never.
  std::optional<net::ReconnectPolicy> reconnect = net::ReconnectPolicy{};
};

class PhotonNetwork final : public engine::DeviceService {
 public:
  PhotonNetwork();
  ~PhotonNetwork() override;

  // The current device's.
  static PhotonNetwork& ins();

  void configure(NetworkSettings settings);
  const NetworkSettings& settings() const { return settings_; }
  net::Client& client() { return *client_; }

  // Connection and matchmaking.
  bool ConnectUsingSettings(std::string_view appVersion);
  void Disconnect();
  void setOfflineMode(bool offline);
  bool offlineMode() const { return client_->isOffline(); }
  bool connected() const { return client_->isConnected(); }
  bool inRoom() const { return client_->inRoom(); }
  // The last room joined is the one this device was in before its connection dropped.
  bool rejoinedRoom() const { return rejoined_; }
  // Why this device cannot play, once the relay could not be reached, was full, or was
  // lost for good; empty while all is well. Cleared by the next connect.
  const std::string& failure() const { return failure_; }
  bool JoinRandomRoom() { return client_->joinRandomRoom(); }
  bool CreateRoom(const net::RoomOptions& options) { return client_->createRoom(options); }
  void setRoomOpen(bool open) { client_->setRoomOpen(open); }

  // The room.
  bool isMasterClient() const { return client_->isMasterClient(); }
  net::ActorId localActor() const { return client_->localActor(); }
  net::ActorId masterClient() const { return client_->masterActor(); }
  const std::vector<net::ActorId>& playerList() const { return client_->players(); }
  // Asks the relay to make `actor` master; the answer comes as OnMasterClientRequestAnswered.
  bool SetMasterClient(net::ActorId actor) { return client_->requestMasterClient(actor); }

  // Server time in seconds, and the smoothed round trip in ms.
  double time() const;
  int GetPing() const { return client_->ping(); }

  // Networked objects: a player-owned one of this device, or a room-owned one (master only).
  engine::GameObject* Instantiate(std::string_view templateName, engine::Vector3 position, engine::Quaternion rotation);
  engine::GameObject* InstantiateSceneObject(std::string_view templateName, engine::Vector3 position,
                                             engine::Quaternion rotation);
  void Destroy(engine::GameObject& object);
  PhotonView* Find(int viewId) const;
  // The actor whose calls count for a view number, known or not (an object that is gone was
  // driven by the player whose number range it came from).
  net::ActorId controllerOf(int viewId) const;

  // The actor that drove a networked object of this room that is gone now (destroyed, or
  // its player left), for calls that were on their way when it went; empty for a number
  // that never named an object here. The newest kGoneViews are kept.
  static constexpr std::size_t kGoneViews = 256;
  std::optional<net::ActorId> formerController(int viewId) const;

  // Decides whether an object another device created is built here; one it refuses is
  // logged and never built, so its calls find no view. Without a rule every known template
  // is built.
  using CreationRule = std::function<bool(const net::ViewRecord& record, const PhotonNetwork& network)>;
  void setCreationRule(CreationRule rule) { creationRule_ = std::move(rule); }
  // The networked objects of this scene by view number.
  const std::unordered_map<int, engine::Ref<PhotonView>>& views() const { return views_; }

  // Hears every call this device receives from the relay (support traces and tests).
  using CallTrace = std::function<void(int view, std::string_view name, net::ActorId sender, double serverTime)>;
  void setCallTrace(CallTrace trace) { trace_ = std::move(trace); }

  void onFrameStart() override;

 private:
  friend class PhotonView;
  void registerView(PhotonView& view);
  void unregisterView(PhotonView& view);
  void send(PhotonView& view, std::string_view name, net::Target target, bool secure, const net::Args& args);
  engine::GameObject* build(const net::ViewRecord& record);
  void removeNetworkedObjects();
  void remember(const PhotonView& view);
  std::string relayName() const;
  template <class Fn>
  void notify(Fn fn);

  NetworkSettings settings_;
  std::unique_ptr<net::Clock> steadyClock_;
  std::unique_ptr<net::Client> client_;
  std::unordered_map<int, engine::Ref<PhotonView>> views_;
  std::vector<engine::Component*> listeners_;  // reused for every event
  CallTrace trace_;
  CreationRule creationRule_;
  std::deque<std::pair<int, net::ActorId>> gone_;
  bool rejoined_ = false;
  std::string failure_;
};

}  // namespace game
