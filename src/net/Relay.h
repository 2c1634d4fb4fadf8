#pragma once
// The relay: lobbies per application version, rooms, the master client, networked objects
// and the forwarding of remote calls, over any Transport and on any Clock.
//
// One loop on one thread: `step` services the transport and runs the relay's timers; `run`
// steps until `stop`, which any thread may call (the game embeds a relay on a background
// thread of its own and stops it that way). Nothing else is thread-safe.
//
// What the relay promises its clients:
// - every delivered call carries the true sender's actor number and the relay's time when
//   it forwarded it; no client message has a sender field, and anything that is not a
//   well-formed client message drops the client that sent it, with the reason in the log;
// - calls and operations of one sender reach everyone in the order they were sent;
// - a newcomer gets "joined room", then the creation of every live object in creation
//   order, and no earlier call (nothing is ever buffered);
// - a client that sends more than its budget of messages has the excess dropped;
// - a secure call reaches only those in the room when it was sent, under the room's key of
//   that moment, with a tag for each that only the relay can make (RoomCipher).

#include "net/Clock.h"
#include "net/Room.h"
#include "net/Messages.h"
#include "net/RateLimit.h"
#include "net/RelayIdentity.h"
#include "net/RoomCipher.h"
#include "net/RoomDirectory.h"
#include "net/SecureChannel.h"
#include "net/Transport.h"

#include <spdlog/logger.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <pthread.h>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace net {

struct RelayOptions {
  std::size_t maxPlayers = 1000;      // server-wide; one more is told "server full"
  double healthSeconds = 0.0;         // a health line in the log this often; 0 for none
  double messagesPerSecond = 200.0;   // each client's budget, on average ...
  double messageBurst = 400.0;        // ... and at once
  double helloTimeout = 6.0;          // a connection that says nothing this long is closed
  double lobbyTimeout = 60.0;         // a player that stays in the lobby this long is closed
  std::size_t maxPerAddress = 16;     // connections at once from one address ...
  bool limitLoopback = false;         // ... loopback included only when set
  std::size_t maxQueuedBytes = 1024 * 1024;  // waiting to reach one client; past it the client is dropped
  ObjectCaps objects;                 // live networked objects a player and a room may hold
  std::uint64_t seed = 0;             // for the choice of random rooms; 0 picks one
  std::shared_ptr<const RelayIdentity> identity;  // the key clients pin; null: a fresh one
  std::shared_ptr<spdlog::logger> log;  // null: spdlog's default logger
  // A relay that runs several hosts (RelayHosts): the directory they share and which of
  // them this one is. Null: a relay of one host, with a directory of its own.
  std::shared_ptr<RoomDirectory> directory;
  std::size_t host = 0;
};

// Of this host alone.
struct RelayStats {
  std::size_t connections = 0;  // including those still before their hello
  std::size_t players = 0;      // past their hello: in a lobby or in a room
  std::size_t rooms = 0;
  std::uint64_t messages = 0;   // received since the start
};

class Relay final : private TransportHandler {
 public:
  Relay(std::unique_ptr<Transport> transport, const Clock& clock, RelayOptions options = {});
  ~Relay() override;
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // One turn of the loop: waits up to waitMs for traffic, handles all of it, runs the timers.
  void step(int waitMs = 0);
  // Steps until stop() is called.
  void run(int waitMs = 5);
  // Thread-safe: asks run() to return after its current step.
  void stop() { stopping_.store(true); }
  bool stopping() const { return stopping_.load(); }

  RelayStats stats() const;
  const PublicKey& publicKey() const { return keys_.publicKey(); }
  // The long-term key clients pin.
  const PublicKey& identityKey() const { return identity_->publicKey(); }

 private:
  struct Peer;

  void onConnect(PeerId peer) override;
  void onDisconnect(PeerId peer) override;
  void onReceive(PeerId peer, Bytes packet) override;

  void handle(Peer& peer, const msg::Hello& m);
  void handle(Peer& peer, const msg::Ping& m);
  void handle(Peer& peer, const msg::JoinRandomRoom& m);
  void handle(Peer& peer, const msg::JoinRoom& m);
  void handle(Peer& peer, const msg::CreateRoom& m);
  void handle(Peer& peer, const msg::LeaveRoom& m);
  void handle(Peer& peer, const msg::SetRoomOpen& m);
  void handle(Peer& peer, const msg::RequestMaster& m);
  void handle(Peer& peer, const msg::Instantiate& m);
  void handle(Peer& peer, const msg::Destroy& m);
  void handle(Peer& peer, const msg::Call& m);
  void handle(Peer& peer, const msg::StatsRequest& m);
  void handle(Peer& peer, const msg::Sealed& m);
  void forward(Peer& peer, const msg::Call& m, bool secure);
  // Adds a stamped call to the room's batch for receivers_: a room's first secure call of a
  // turn goes out at once, later ones of the same turn wait for each other (sendBatch).
  void forwardSealed(const Room& room, Bytes delivery);
  struct RoomSecret;
  // Seals the room's waiting calls once under its key, in one packet tagged for each receiver.
  void sendBatch(RoomSecret& secret);
  // Sends the room's waiting calls, before anything else goes to one of its members.
  void sendBatchOf(const Room* room);
  bool sendBatches();  // at the end of a turn; true when something was sent
  // A new room key for every member, through each one's own sealed channel.
  void renewRoomKey(const Room& room);
  void overBudget(Peer& peer);

  // Matchmaking: a place the directory found, on this host or another; a room made here;
  // a client sent to another host with a ticket; a client that came here with one.
  void place(Peer& peer, std::optional<RoomDirectory::Seat> seat);
  void enterReserved(Peer& peer, RoomId room);
  void createRoom(Peer& peer, const RoomOptions& options);
  void redirect(Peer& peer, RoomDirectory::Pass pass);
  void arrive(Peer& peer, const std::optional<RoomDirectory::Pass>& pass);

  void enterRoom(Peer& peer, Room& room);
  void leaveRoom(Peer& peer);
  void forget(PeerId id);
  void drop(Peer& peer, std::string_view reason);
  bool runTimers(double now);  // true when it ran (and may have queued messages)
  void dropSlowReceivers();

  template <class Message>
  void send(Peer& peer, const Message& message);
  template <class Message>
  void sendToRoom(const Room& room, ActorId except, const Message& message);
  void sendSealed(Peer& peer, Bytes plain);

  std::unique_ptr<Transport> transport_;
  const Clock& clock_;
  RelayOptions options_;
  std::shared_ptr<spdlog::logger> log_;
  std::shared_ptr<const RelayIdentity> identity_;
  std::shared_ptr<RoomDirectory> directory_;
  std::size_t host_;
  std::optional<pthread_t> loopThread_;  // the thread that steps this host, as the directory knows it
  KeyPair keys_;
  std::mt19937_64 random_;
  std::atomic<bool> stopping_{false};

  std::unordered_map<PeerId, std::unique_ptr<Peer>> peers_;
  std::unordered_map<std::string, std::size_t> perAddress_;  // connections now, by address
  // This host's rooms. Which room a player goes to, and the versions that keep rooms apart,
  // are the directory's.
  std::unordered_map<RoomId, std::unique_ptr<Room>> rooms_;
  std::size_t players_ = 0;
  struct RoomSecret {
    RoomKey key{};
    RoomDigest digest;  // bound to `key`
    std::uint64_t calls = 0;  // packets sealed under `key` so far: the next one's count
    Buffer batch;                 // deliveries waiting to be sealed together (appendDelivery)
    std::vector<PeerId> batchTo;  // who they go to
    std::uint64_t lastTurn = 0;   // the turn of its last secure call
  };
  std::unordered_map<RoomId, RoomSecret> roomKeys_;
  std::vector<RoomId> batching_;  // rooms whose batch waits for the end of the turn
  std::uint64_t turn_ = 0;

  // Reused for every packet, so steady traffic does not allocate.
  ClientMessage incoming_;
  ClientMessage inner_;
  Buffer opened_;
  Buffer out_;
  Buffer sealed_;
  Buffer roomPacket_;
  std::vector<PeerId> receivers_;
  std::vector<PeerId> tagged_;

  std::uint64_t messages_ = 0;
  std::uint64_t messagesPublished_ = 0;  // of messages_, added to the directory's count
  std::uint64_t messagesAtHealth_ = 0;
  double nextSweep_ = 0.0;
  double lastHealth_ = 0.0;
  double cpuAtHealth_ = 0.0;
};

}  // namespace net
