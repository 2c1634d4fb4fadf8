#pragma once
// The networking client of one device: connection, lobby, rooms, players, networked objects,
// remote calls, server time and ping. One per device, no globals; several run side by side
// in one process (tests, bots).
//
// Everything happens on the caller's thread. Operations queue what they send; `poll`, called
// once per frame, services the connection and returns the events since the previous poll.
//
// Online: `connect` reaches a relay (by "host:port" over UDP, or over any Transport such as
// the virtual network); the lobby of `appVersion` is joined by itself ("joined lobby").
// Offline (`startOffline`): the same calls served inside the process for one player, who
// is always master; time is the local clock, "all via server" and calls to oneself come
// back at the next poll, creations and destroys take effect at once.
//
// Promises the game relies on:
// - `instantiate` returns the new view number at once (from the local actor's own range)
//   and the object is known locally at once; the creator gets no "object created" for it,
//   everyone else does, and so does every later newcomer, right after "joined room". If the
//   relay refuses the creation, "object destroyed" takes it back. The same for `destroy`:
//   local at once, reported to the others.
// - A call to All is not echoed back: the caller runs its own copy itself. A call to All
//   via server comes back to the caller in the relay's order. Every received call carries
//   the sender the relay stamped and the relay's time.
// - In steady state a call of numbers and vectors allocates nothing, sent or received.

#include "net/Args.h"
#include "net/CallNames.h"
#include "net/ClientRoom.h"
#include "net/Clock.h"
#include "net/Events.h"
#include "net/Messages.h"
#include "net/Reconnect.h"
#include "net/RoomCipher.h"
#include "net/SecureChannel.h"
#include "net/ServerTimeEstimate.h"
#include "net/Transport.h"

#include <spdlog/logger.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

struct ClientOptions {
  std::shared_ptr<spdlog::logger> log;  // null: spdlog's default logger
  // The relay's identity key, when it is known beforehand (the game's own relay, a
  // setting): a relay that cannot prove it holds this key is refused.
  std::optional<PublicKey> relayKey;
  // Otherwise the keys of relays met before, by address, trusted on first use: a relay
  // that shows another key than the first time is refused. Empty: nothing remembered.
  std::filesystem::path knownRelays;
  // Set: connecting tries again on its own, and a dropped connection is got back (and the
  // room rejoined when it is still there). Unset: one try, and a drop is final.
  std::optional<ReconnectPolicy> reconnect;
};

// Makes a fresh connection to the relay for each attempt; null when it cannot. Port 0 is the
// relay as connect() was given it; another is the same host on that port: the relay's host
// of the room the client asked for, as the relay said (msg::Redirect).
using Dialer = std::function<std::unique_ptr<Transport>(std::uint16_t port)>;

class Client final : private TransportHandler {
 public:
  explicit Client(const Clock& clock, ClientOptions options = {});
  ~Client() override;
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // ---- connection ----
  // Starts connecting (ends any earlier connection or offline session). False, with
  // "failed to connect" at the next poll, when the address or the version is unusable.
  bool connect(std::string_view address, std::string_view appVersion);
  bool connect(std::unique_ptr<Transport> transport, std::string_view appVersion);
  // As above, with a new connection from `dial` for every attempt.
  bool connect(Dialer dial, std::string_view appVersion);
  // Offline mode, in the lobby at once (no "joined lobby").
  void startOffline();
  // Leaves quietly: no event follows.
  void disconnect();
  bool isConnected() const;  // past the relay's welcome (on its way to a room's host too), or offline
  bool isOffline() const { return mode_ == Mode::Offline; }
  bool inLobby() const { return stage_ == Stage::Lobby; }
  bool inRoom() const { return stage_ == Stage::Room; }

  // ---- matchmaking (false when not in the lobby, or when not in a room for the last two) ----
  bool joinRandomRoom();
  bool createRoom(const RoomOptions& options);
  bool leaveRoom();
  bool setRoomOpen(bool open);  // the master's call

  // ---- the room ----
  const std::vector<ActorId>& players() const { return room_.players(); }  // in join order
  ActorId localActor() const { return room_.localActor(); }
  ActorId masterActor() const { return room_.master(); }
  bool isMasterClient() const { return inRoom() && room_.isMaster(); }
  RoomId roomId() const { return room_.id(); }
  int roomMaxPlayers() const { return room_.maxPlayers(); }
  bool roomIsOpen() const { return room_.isOpen(); }
  // Asks the relay to make `actor` master; answered by "master request answered".
  bool requestMasterClient(ActorId actor);

  // ---- networked objects ----
  // kNoView when not in a room, when the name is unusable, or for a room-owned object
  // asked for by anyone but the master.
  ViewId instantiate(std::string_view templateName, Vec3 position, Quat rotation, bool roomOwned = false);
  // One's own objects; room-owned ones only as master. Scene views are never destroyed.
  bool destroy(ViewId view);
  const std::vector<ViewRecord>& views() const { return room_.views(); }
  const ViewRecord* findView(ViewId view) const { return room_.findView(view); }

  // ---- remote calls ----
  // False when not in a room or when the call breaks a bound (name, arguments, size).
  bool call(ViewId view, std::string_view name, const Args& args, Target target, bool secure = false);

  // ---- time ----
  double serverTime() const;  // seconds on the relay's clock, as estimated here
  int ping() const;           // smoothed round trip in ms; 0 offline

  // ---- events ----
  // Services the connection; the events since the previous poll, valid until the next.
  const std::vector<Event>& poll();

 private:
  enum class Mode { Disconnected, Online, Offline };
  // In order: from Lobby on, the relay has welcomed us.
  enum class Stage { None, Connecting, Hello, Lobby, Joining, Room, Leaving };

  void onConnect(PeerId peer) override;
  void onDisconnect(PeerId peer) override;
  void onReceive(PeerId peer, Bytes packet) override;

  void handle(const msg::Welcome& m);
  // Why this relay is not the one expected; empty when it is (or when nothing is expected).
  std::string checkRelayIdentity(const msg::Welcome& m);
  void handle(const msg::Refused& m);
  void handle(const msg::ServerFull& m);
  void handle(const msg::Pong& m);
  void handle(const msg::JoinRandomFailed& m);
  void handle(msg::JoinedRoom& m);
  void handle(const msg::LeftRoom& m);
  void handle(const msg::PlayerEntered& m);
  void handle(const msg::PlayerLeft& m);
  void handle(const msg::MasterChanged& m);
  void handle(const msg::MasterAnswer& m);
  void handle(const msg::ObjectCreated& m);
  void handle(const msg::ObjectDestroyed& m);
  void handle(msg::CallDelivered& m);
  void handle(const msg::StatsReply& m);
  void handle(const msg::Sealed& m);
  void handle(const msg::RoomKey& m);
  void handle(const msg::RoomSealed& m);
  void handle(const msg::Redirect& m);
  // After the service that brought the Redirect: off to the room's host.
  void followRedirect();

  template <class Message>
  bool send(const Message& message);
  bool sendSealed(Bytes plain);
  void sendPingIfDue();
  // Ends the connection from inside a handler: reports `event` and closes after service.
  template <class E>
  void fail(E event, std::string_view why);
  void reset();
  // Reconnection: a new attempt, one that failed (`refused`: the relay's host said nothing
  // listens there), and the lost connection.
  static constexpr int kRefusalsBeforeGivingUp = 4;
  void startAttempt();
  void attemptFailed(bool refused = false);
  void connectionDropped();
  void serviceRetries();

  const Clock& clock_;
  std::shared_ptr<spdlog::logger> log_;
  std::optional<PublicKey> relayKey_;
  std::filesystem::path knownRelays_;
  std::string address_;  // as dialled: what known relays are remembered by
  Mode mode_ = Mode::Disconnected;
  Stage stage_ = Stage::None;
  std::unique_ptr<Transport> transport_;
  bool closing_ = false;
  std::string appVersion_;
  std::unique_ptr<KeyPair> keys_;
  SecureChannel secure_;
  RoomCallOpener roomCalls_;
  ServerTimeEstimate time_;
  double nextPing_ = 0.0;
  int pingsSent_ = 0;

  // Reconnection (only with a policy and a dialer).
  std::optional<ReconnectPolicy> policy_;
  ReconnectSchedule schedule_;
  Dialer dial_;
  std::optional<double> redialAt_;
  double attemptDeadline_ = 0.0;
  bool welcomedOnce_ = false;  // since connect(): a failure from now on is a lost connection
  int refusals_ = 0;           // attempts in a row that the relay's host refused outright
  RoomId rejoinRoom_ = 0;      // the room to go back to after the welcome
  bool rejoining_ = false;

  // A room on another host of the relay: where, with the ticket for the hello there, and
  // the identity that host must prove (the one the relay proved first).
  std::optional<msg::Redirect> redirect_;
  bool leavingForRedirect_ = false;  // the Redirect came in this service
  std::optional<PublicKey> identity_;

  ClientRoom room_;
  CallNames names_;
  std::vector<Event> pending_;
  std::vector<Event> delivered_;

  // Reused for every packet, so steady traffic does not allocate.
  RelayMessage incoming_;
  RelayMessage inner_;
  Buffer opened_;
  Buffer out_;
  Buffer sealed_;
};

}  // namespace net
