#include "net/Relay.h"

#include <algorithm>

#include "net/Codec.h"
#include "net/Limits.h"

#include <sodium.h>
#include <spdlog/spdlog.h>

#include <ctime>

namespace net {
namespace {

constexpr double kSweepSeconds = 1.0;
// A batch of secure calls stays within one datagram of ENet's (its MTU is 1,400 bytes).
constexpr std::size_t kMaxBatchPacketBytes = 1200;
constexpr std::size_t kMaxRoomSealedHeadBytes = 12;  // type, count (varint), receivers
constexpr double kRateWarningSeconds = 5.0;

// CPU time of the calling thread: the relay's loop, whether it has a process to itself or
// runs inside the game.
double loopCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool isLoopback(std::string_view host) { return host.starts_with("127.") || host == "::1"; }

std::uint64_t seedOf(std::uint64_t seed) { return seed != 0 ? seed : std::random_device{}(); }

}  // namespace

struct Relay::Peer {
  enum class State { AwaitingHello, InLobby, InRoom };

  Peer(PeerId id, double now, const RelayOptions& options)
      : id(id), connectedAt(now), budget(options.messagesPerSecond, options.messageBurst) {}

  PeerId id;
  State state = State::AwaitingHello;
  double connectedAt;
  double inLobbySince = 0.0;
  std::string host;  // counted in perAddress_ when not empty
  std::string appVersion;
  SecureChannel secure;
  Room* room = nullptr;
  ActorId actor = 0;
  RateLimit budget;
  double lastRateWarning = -kRateWarningSeconds;
  std::uint64_t overBudget = 0;
};

Relay::Relay(std::unique_ptr<Transport> transport, const Clock& clock, RelayOptions options)
    : transport_(std::move(transport)),
      clock_(clock),
      options_(std::move(options)),
      log_(options_.log ? options_.log : spdlog::default_logger()),
      identity_(options_.identity ? options_.identity : std::make_shared<const RelayIdentity>()),
      directory_(options_.directory ? options_.directory : std::make_shared<RoomDirectory>(1)),
      host_(options_.directory ? options_.host : 0),
      random_(seedOf(options_.seed)) {
  lastHealth_ = clock_.now();
  cpuAtHealth_ = loopCpuSeconds();
}

Relay::~Relay() = default;

void Relay::step(int waitMs) {
  if (!loopThread_ || !pthread_equal(*loopThread_, pthread_self())) {
    loopThread_ = pthread_self();
    clockid_t cpu{};
    if (pthread_getcpuclockid(*loopThread_, &cpu) == 0) directory_->setLoopThread(host_, cpu);
  }
  // The transport sends what the handlers queued at the end of its service; only batches
  // of several secure calls and the timers, once a second, queue more after that.
  ++turn_;
  transport_->service(*this, waitMs);
  const bool batched = sendBatches();
  if (runTimers(clock_.now()) || batched) transport_->flush();
  if (messages_ != messagesPublished_) {
    directory_->messages.fetch_add(messages_ - messagesPublished_, std::memory_order_relaxed);
    messagesPublished_ = messages_;
  }
}

void Relay::run(int waitMs) {
  while (!stopping()) step(waitMs);
}

RelayStats Relay::stats() const { return {peers_.size(), players_, rooms_.size(), messages_}; }

// ---- connections ----

void Relay::onConnect(PeerId id) {
  // A transport that names a new connection like an old one has lost the old one: it leaves
  // its room and its counts before the new one takes the name.
  forget(id);
  std::string host = transport_->hostOf(id);
  if (!options_.limitLoopback && isLoopback(host)) host.clear();
  if (!host.empty() && perAddress_[host] >= options_.maxPerAddress) {
    log_->info("refusing a connection from {}: {} from that address already", transport_->describe(id),
               perAddress_[host]);
    transport_->disconnect(id);
    return;
  }
  auto peer = std::make_unique<Peer>(id, clock_.now(), options_);
  if (!host.empty()) ++perAddress_[host];
  peer->host = std::move(host);
  peers_[id] = std::move(peer);
  log_->debug("connection from {}", transport_->describe(id));
}

void Relay::onDisconnect(PeerId id) {
  if (peers_.contains(id)) {
    log_->debug("{} disconnected", transport_->describe(id));
    forget(id);
  }
}

void Relay::forget(PeerId id) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  Peer& peer = *it->second;
  if (peer.state == Peer::State::InRoom) leaveRoom(peer);
  if (peer.state != Peer::State::AwaitingHello) {
    --players_;
    --directory_->players;
  }
  if (!peer.host.empty()) {
    auto count = perAddress_.find(peer.host);
    if (count != perAddress_.end() && --count->second == 0) perAddress_.erase(count);
  }
  peers_.erase(it);
}

void Relay::drop(Peer& peer, std::string_view reason) {
  PeerId id = peer.id;
  sendBatchOf(peer.room);
  log_->warn("dropping client {} (actor {}): {}", transport_->describe(id), peer.actor, reason);
  transport_->disconnect(id);
  forget(id);
}

void Relay::onReceive(PeerId id, Bytes packet) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  Peer& peer = *it->second;
  ++messages_;

  if (packet.size() > limits::kMaxPacketBytes) return drop(peer, "oversized packet");
  DecodeResult decoded = decode(packet, incoming_);
  if (!decoded) return drop(peer, decoded.error);

  bool hello = std::holds_alternative<msg::Hello>(incoming_);
  if (peer.state == Peer::State::AwaitingHello && !hello) return drop(peer, "spoke before its hello");
  if (peer.state != Peer::State::AwaitingHello && hello) return drop(peer, "a second hello");
  if (!hello && !peer.budget.take(clock_.now())) return overBudget(peer);
  if (const auto* call = std::get_if<msg::Call>(&incoming_); call && packet.size() > limits::kMaxCallBytes) {
    return drop(peer, "a call over the size bound");
  }
  std::visit([this, &peer](const auto& m) { handle(peer, m); }, incoming_);
}

void Relay::overBudget(Peer& peer) {
  // A sealed message still counts against the channel's nonce: it is opened (and must open)
  // before it is thrown away, or the next honest one would no longer open.
  if (const auto* sealed = std::get_if<msg::Sealed>(&incoming_); sealed && !peer.secure.open(sealed->sealed, opened_)) {
    return drop(peer, "a sealed message that does not open");
  }
  ++peer.overBudget;
  if (clock_.now() - peer.lastRateWarning >= kRateWarningSeconds) {
    peer.lastRateWarning = clock_.now();
    log_->warn("{} (actor {}) is over its message budget; {} messages dropped so far", transport_->describe(peer.id),
               peer.actor, peer.overBudget);
  }
}

void Relay::handle(Peer& peer, const msg::Hello& m) {
  if (m.protocol != kProtocolVersion) {
    send(peer, msg::Refused{"unsupported protocol version"});
    log_->info("{} speaks protocol {}, refused", transport_->describe(peer.id), m.protocol);
    transport_->disconnect(peer.id);
    return forget(peer.id);
  }
  if (!peer.secure.startAsRelay(keys_, m.publicKey)) return drop(peer, "unusable public key");
  std::optional<RoomDirectory::Pass> pass;
  if (m.ticket) pass = directory_->redeem(*m.ticket, host_, m.appVersion);
  // A player sent here from another host is already counted there, until it leaves it.
  const std::size_t players = directory_->players.load();
  if (!pass && players >= options_.maxPlayers) {
    send(peer, msg::ServerFull{});
    log_->info("{} refused: server full ({} players)", transport_->describe(peer.id), players);
    transport_->disconnect(peer.id);
    return forget(peer.id);
  }
  peer.appVersion = m.appVersion;
  peer.state = Peer::State::InLobby;
  peer.inLobbySince = clock_.now();
  ++players_;
  ++directory_->players;
  send(peer, msg::Welcome{keys_.publicKey(), m.clientTime, clock_.now(), identity_->publicKey(),
                          identity_->signWelcome(m.publicKey, keys_.publicKey())});
  if (m.ticket) arrive(peer, pass);
}

void Relay::handle(Peer& peer, const msg::Ping& m) { send(peer, msg::Pong{m.clientTime, clock_.now()}); }

// Of the relay as a whole: every host's rooms, players, messages and loop time.
void Relay::handle(Peer& peer, const msg::StatsRequest&) {
  const std::uint64_t unpublished = messages_ - messagesPublished_;
  send(peer, msg::StatsReply{static_cast<std::uint32_t>(directory_->rooms()),
                             static_cast<std::uint32_t>(directory_->players.load()),
                             directory_->messages.load() + unpublished, directory_->loopCpuSeconds(), clock_.now()});
}

// ---- rooms ----

void Relay::handle(Peer& peer, const msg::JoinRandomRoom&) {
  if (peer.state != Peer::State::InLobby) return;
  place(peer, directory_->reserveRandom(peer.appVersion, random_));
}

void Relay::handle(Peer& peer, const msg::JoinRoom& m) {
  if (peer.state != Peer::State::InLobby) return;
  place(peer, directory_->reserve(peer.appVersion, m.room));
}

void Relay::handle(Peer& peer, const msg::CreateRoom& m) {
  if (peer.state != Peer::State::InLobby) return;
  const std::size_t host = directory_->hostForNewRoom();
  if (host != host_) return redirect(peer, RoomDirectory::Pass{host, peer.appVersion, 0, m.options});
  createRoom(peer, m.options);
}

void Relay::place(Peer& peer, std::optional<RoomDirectory::Seat> seat) {
  if (!seat) return send(peer, msg::JoinRandomFailed{});
  if (seat->host != host_) return redirect(peer, RoomDirectory::Pass{seat->host, peer.appVersion, seat->room, {}});
  enterReserved(peer, seat->room);
}

void Relay::enterReserved(Peer& peer, RoomId id) {
  auto found = rooms_.find(id);
  Room* room = found == rooms_.end() ? nullptr : found->second.get();
  // Closed by its master, or emptied and gone, while the player was on its way.
  if (room == nullptr || !room->isOpen()) {
    directory_->release(id);
    return send(peer, msg::JoinRandomFailed{});
  }
  enterRoom(peer, *room);
}

void Relay::createRoom(Peer& peer, const RoomOptions& options) {
  const RoomId id = directory_->add(host_, peer.appVersion, options);
  Room& room = *rooms_.emplace(id, std::make_unique<Room>(id, options, options_.objects)).first->second;
  log_->debug("room {} created for \"{}\" ({} players)", room.id(), peer.appVersion, options.maxPlayers);
  enterRoom(peer, room);
}

void Relay::redirect(Peer& peer, RoomDirectory::Pass pass) {
  const std::size_t host = pass.host;
  const RoomId room = pass.room;
  const Ticket ticket = directory_->issue(std::move(pass), clock_.now());
  log_->debug("{} sent to host {} for room {}", transport_->describe(peer.id), host,
              room == 0 ? std::string("to be created") : std::to_string(room));
  send(peer, msg::Redirect{directory_->port(host), ticket});
  // Its place here ends with the redirect, whether or not its goodbye arrives: it is counted
  // once, and one connection holds one ticket at most.
  const PeerId id = peer.id;
  transport_->disconnect(id);
  forget(id);
}

void Relay::arrive(Peer& peer, const std::optional<RoomDirectory::Pass>& pass) {
  if (!pass) {
    log_->debug("{} came with a ticket that is void here; in the lobby", transport_->describe(peer.id));
    return send(peer, msg::JoinRandomFailed{});
  }
  if (pass->room == 0) return createRoom(peer, pass->options);
  enterReserved(peer, pass->room);
}


void Relay::enterRoom(Peer& peer, Room& room) {
  peer.actor = room.join(peer.id);
  peer.room = &room;
  peer.state = Peer::State::InRoom;

  msg::JoinedRoom joined{room.id(), room.options().maxPlayers, room.isOpen(), peer.actor, room.master(), {}};
  for (const RoomMember& m : room.members()) joined.players.push_back(m.actor);
  send(peer, joined);
  // The newcomer learns of every live object, in creation order; no call is replayed.
  for (const RoomObject& o : room.objects()) {
    send(peer, msg::ObjectCreated{o.view, o.templateName, o.owner, o.creator, o.position, o.rotation});
  }
  sendToRoom(room, peer.actor, msg::PlayerEntered{peer.actor});
  // From here on the room's secure calls are sealed under a key made for the room as it now is.
  renewRoomKey(room);
  // A join costs the relay a message for every object and two for every player of the room;
  // the joiner pays for them from its budget, so joining and leaving in a loop costs it, not
  // the room.
  peer.budget.charge(static_cast<double>(room.objects().size() + 2 * room.members().size()));
}

void Relay::handle(Peer& peer, const msg::LeaveRoom&) {
  if (peer.state == Peer::State::InRoom) leaveRoom(peer);
  send(peer, msg::LeftRoom{});
}

void Relay::leaveRoom(Peer& peer) {
  Room& room = *peer.room;
  sendBatchOf(&room);  // the leaver was in the room when those calls were sent
  ActorId actor = peer.actor;
  peer.room = nullptr;
  peer.actor = 0;
  peer.state = Peer::State::InLobby;
  peer.inLobbySince = clock_.now();

  Room::Departure departure = room.leave(actor);
  directory_->release(room.id());
  for (ViewId view : departure.destroyed) sendToRoom(room, 0, msg::ObjectDestroyed{view});
  sendToRoom(room, 0, msg::PlayerLeft{actor});
  if (departure.masterChanged) sendToRoom(room, 0, msg::MasterChanged{room.master()});
  // The leaver holds the old key: nothing sent from now on may open with it.
  if (!room.empty()) renewRoomKey(room);

  if (room.empty()) {
    const RoomId id = room.id();
    log_->debug("room {} closed", id);
    directory_->remove(id);
    roomKeys_.erase(id);
    rooms_.erase(id);
  }
}

void Relay::handle(Peer& peer, const msg::SetRoomOpen& m) {
  if (peer.state != Peer::State::InRoom) return;
  if (peer.room->master() != peer.actor) {
    log_->debug("actor {} is not master and may not open or close room {}", peer.actor, peer.room->id());
    return;
  }
  peer.room->setOpen(m.open);
  directory_->setOpen(peer.room->id(), m.open);
}

void Relay::handle(Peer& peer, const msg::RequestMaster& m) {
  if (peer.state != Peer::State::InRoom) return;
  Room& room = *peer.room;
  ActorId before = room.master();
  bool accepted = room.requestMaster(peer.actor, m.actor);
  send(peer, msg::MasterAnswer{accepted});
  if (accepted && room.master() != before) sendToRoom(room, 0, msg::MasterChanged{room.master()});
}

void Relay::handle(Peer& peer, const msg::Instantiate& m) {
  if (peer.state != Peer::State::InRoom) return;
  Room& room = *peer.room;
  Room::Refusal refusal = room.create(peer.actor, m);
  if (refusal != Room::Refusal::None) {
    log_->warn("actor {} may not create view {} in room {}: {}", peer.actor, m.view, room.id(), describe(refusal));
    // The creator already shows the object: take it back, unless the number names a live one.
    if (refusal != Room::Refusal::ViewInUse) send(peer, msg::ObjectDestroyed{m.view});
    return;
  }
  const RoomObject& o = room.objects().back();
  sendToRoom(room, peer.actor, msg::ObjectCreated{o.view, o.templateName, o.owner, o.creator, o.position, o.rotation});
}

void Relay::handle(Peer& peer, const msg::Destroy& m) {
  if (peer.state != Peer::State::InRoom) return;
  Room& room = *peer.room;
  Room::Refusal refusal = room.destroy(peer.actor, m.view);
  if (refusal != Room::Refusal::None) {
    log_->debug("actor {} may not destroy view {} in room {}: {}", peer.actor, m.view, room.id(), describe(refusal));
    return;
  }
  sendToRoom(room, peer.actor, msg::ObjectDestroyed{m.view});
}

// ---- calls ----

void Relay::handle(Peer& peer, const msg::Call& m) { forward(peer, m, false); }

void Relay::handle(Peer& peer, const msg::Sealed& m) {
  if (!peer.secure.open(m.sealed, opened_)) return drop(peer, "a sealed message that does not open");
  // What the relay forwards must fit a packet once stamped and sealed again, so the bound
  // is held here, on what comes in, not on what goes out.
  if (opened_.size() > limits::kMaxCallBytes) return drop(peer, "a call over the size bound");
  DecodeResult decoded = decode(opened_, inner_);
  if (!decoded) return drop(peer, decoded.error);
  const auto* call = std::get_if<msg::Call>(&inner_);
  if (call == nullptr) return drop(peer, "a sealed message that is not a call");
  forward(peer, *call, true);
}

void Relay::forward(Peer& peer, const msg::Call& m, bool secure) {
  if (peer.state != Peer::State::InRoom) return;
  Room& room = *peer.room;
  if (!room.hasView(m.view)) {
    log_->debug("call \"{}\" from actor {} on unknown view {} dropped", m.name, peer.actor, m.view);
    return;
  }
  receivers_.clear();
  for (const RoomMember& member : room.members()) {
    bool wanted = false;
    switch (m.target.kind) {
      case TargetKind::All:
      case TargetKind::Others: wanted = member.actor != peer.actor; break;
      case TargetKind::One: wanted = member.actor == m.target.actor; break;
      case TargetKind::AllViaServer: wanted = true; break;
    }
    if (wanted) receivers_.push_back(member.peer);
  }
  if (receivers_.empty()) return;

  // The sender is the connection's own actor, whatever the packet says. The time is when
  // the sender sent it, as it says, but never later than now nor more than a moment before.
  const double now = clock_.now();
  const double sent = std::clamp(m.sentAt, now - limits::kMaxCallAge, now);  // the codec refuses non-finite times
  msg::CallDelivered delivered{m.view, m.name, peer.actor, sent, {}};
  delivered.args = m.args;
  if (!encode(delivered, out_)) {
    log_->warn("call \"{}\" from actor {} does not fit a packet once stamped; dropped", m.name, peer.actor);
    return;
  }
  if (!secure) {
    sendBatchOf(&room);
    return transport_->broadcast(receivers_, out_);
  }
  forwardSealed(room, out_);
}

void Relay::forwardSealed(const Room& room, Bytes delivery) {
  auto key = roomKeys_.find(room.id());
  if (key == roomKeys_.end()) return;
  RoomSecret& secret = key->second;
  if (!secret.batch.empty()) {
    const std::size_t packet = kMaxRoomSealedHeadBytes + secret.batch.size() + deliveryBytes(delivery) +
                               kRoomTagBytes * secret.batchTo.size();
    if (secret.batchTo != receivers_ || packet > kMaxBatchPacketBytes) sendBatch(secret);
  }
  const bool waiting = !secret.batch.empty();
  if (!waiting) secret.batchTo = receivers_;
  appendDelivery(delivery, secret.batch);
  // At the game's pace a room's secure call is the only one of its turn: it goes out now, with
  // the turn's other packets. Only a second one in the same turn waits, for the rest.
  const bool first = secret.lastTurn != turn_;
  secret.lastTurn = turn_;
  if (first) return sendBatch(secret);
  if (!waiting) batching_.push_back(room.id());
}

void Relay::sendBatch(RoomSecret& secret) {
  if (secret.batch.empty()) return;
  const std::uint64_t count = secret.calls++;
  // Built in place: the head, the ciphertext straight from the batch, the tags after it.
  const std::size_t head = writeRoomSealedHead(count, 0, roomPacket_);
  sealRoomCall(secret.key, count, secret.batch, roomPacket_);
  const std::size_t body = roomPacket_.size();
  const std::size_t plainBytes = secret.batch.size();
  secret.batch.clear();
  const CallDigest digest = secret.digest.of(count, Bytes(roomPacket_).subspan(head));

  // One packet for all receivers where their tags fit beside the ciphertext; a large call to
  // a large room goes out in as many packets, the same ciphertext in each.
  const std::size_t perPacket =
      body < limits::kMaxPacketBytes ? std::min<std::size_t>(255, (limits::kMaxPacketBytes - body) / kRoomTagBytes)
                                     : 0;
  if (perPacket == 0) {
    log_->warn("a secure call of {} bytes does not fit a packet once tagged; dropped", plainBytes);
    return;
  }
  for (std::size_t first = 0; first < secret.batchTo.size(); first += perPacket) {
    roomPacket_.resize(body);
    tagged_.clear();
    std::size_t end = std::min(secret.batchTo.size(), first + perPacket);
    for (std::size_t i = first; i < end; ++i) {
      auto it = peers_.find(secret.batchTo[i]);
      if (it == peers_.end()) continue;
      const Peer& receiver = *it->second;
      appendTag(tagOf(receiver.secure.deliveryTagKey(), digest), roomPacket_);
      tagged_.push_back(receiver.id);
    }
    if (tagged_.empty()) continue;
    roomPacket_[head - 1] = static_cast<std::uint8_t>(tagged_.size());  // the head's receivers byte
    transport_->broadcast(tagged_, roomPacket_);
  }
}

void Relay::sendBatchOf(const Room* room) {
  if (room == nullptr) return;
  auto key = roomKeys_.find(room->id());
  if (key != roomKeys_.end()) sendBatch(key->second);
}

bool Relay::sendBatches() {
  if (batching_.empty()) return false;
  for (RoomId id : batching_) {
    auto key = roomKeys_.find(id);
    if (key != roomKeys_.end()) sendBatch(key->second);
  }
  batching_.clear();
  return true;
}

void Relay::renewRoomKey(const Room& room) {
  sendBatchOf(&room);  // sealed under the key its calls were sent under
  RoomSecret& secret = roomKeys_[room.id()];
  secret.key = makeRoomKey();
  secret.digest = RoomDigest(secret.key);
  secret.calls = 0;  // a new key: its counts start again
  Buffer plain;
  if (!encode(msg::RoomKey{secret.key}, plain)) return;
  for (const RoomMember& member : room.members()) {
    auto it = peers_.find(member.peer);
    if (it != peers_.end()) sendSealed(*it->second, plain);
  }
  sodium_memzero(plain.data(), plain.size());
}

// ---- sending ----

void Relay::sendSealed(Peer& peer, Bytes plain) {
  sendBatchOf(peer.room);
  sealed_.clear();
  sealed_.push_back(static_cast<std::uint8_t>(MessageType::Sealed));
  if (peer.secure.seal(plain, sealed_)) transport_->send(peer.id, sealed_);
}

template <class Message>
void Relay::send(Peer& peer, const Message& message) {
  sendBatchOf(peer.room);
  if (encode(message, out_)) transport_->send(peer.id, out_);
}

template <class Message>
void Relay::sendToRoom(const Room& room, ActorId except, const Message& message) {
  sendBatchOf(&room);
  if (!encode(message, out_)) return;
  receivers_.clear();
  for (const RoomMember& member : room.members()) {
    if (member.actor != except) receivers_.push_back(member.peer);
  }
  transport_->broadcast(receivers_, out_);
}

// ---- timers ----

void Relay::dropSlowReceivers() {
  // What a client does not take in waits in the relay's memory: one that cannot keep up
  // is let go, its queue with it, before it costs the relay more than its share.
  std::vector<std::pair<PeerId, std::size_t>> slow;
  for (const auto& [id, peer] : peers_) {
    std::size_t queued = transport_->queuedBytes(id);
    if (queued > options_.maxQueuedBytes) slow.emplace_back(id, queued);
  }
  for (auto [id, queued] : slow) {
    Peer& peer = *peers_.at(id);
    log_->warn("dropping client {} (actor {}): cannot keep up, {} KiB waiting for it", transport_->describe(id),
               peer.actor, queued / 1024);
    transport_->disconnectNow(id);
    forget(id);
  }
}

bool Relay::runTimers(double now) {
  if (now < nextSweep_) return false;
  nextSweep_ = now + kSweepSeconds;
  directory_->expire(now);

  // Connections that hold a place without using it: silent ones, and players who never
  // go on from the lobby.
  std::vector<PeerId> silent;
  std::vector<PeerId> idle;
  for (const auto& [id, peer] : peers_) {
    if (peer->state == Peer::State::AwaitingHello && now - peer->connectedAt > options_.helloTimeout) {
      silent.push_back(id);
    }
    if (peer->state == Peer::State::InLobby && now - peer->inLobbySince > options_.lobbyTimeout) idle.push_back(id);
  }
  for (PeerId id : silent) drop(*peers_.at(id), "no hello in time");
  dropSlowReceivers();
  for (PeerId id : idle) {
    log_->info("closing {}: idle in the lobby for {:.0f} s", transport_->describe(id), options_.lobbyTimeout);
    transport_->disconnect(id);
    forget(id);
  }

  if (options_.healthSeconds > 0.0 && now - lastHealth_ >= options_.healthSeconds) {
    double span = now - lastHealth_;
    double cpu = loopCpuSeconds();
    const std::string which = directory_->hosts() > 1 ? fmt::format("host {}: ", host_) : std::string();
    log_->info("health: {}{} rooms, {} players, {} connections, {:.1f} messages/s, cpu {:.1f}%", which, rooms_.size(), players_,
               peers_.size(), static_cast<double>(messages_ - messagesAtHealth_) / span,
               100.0 * (cpu - cpuAtHealth_) / span);
    lastHealth_ = now;
    messagesAtHealth_ = messages_;
    cpuAtHealth_ = cpu;
  }
  return true;
}

}  // namespace net
