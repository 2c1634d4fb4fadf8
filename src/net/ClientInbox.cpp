// How the client takes in what the relay sends.

#include "net/Client.h"

#include "net/Codec.h"
#include "net/KnownRelays.h"
#include "net/RelayIdentity.h"

#include <sodium.h>

namespace net {

template <class E>
void Client::fail(E event, std::string_view why) {
  log_->warn("leaving the relay: {}", why);
  pending_.emplace_back(std::move(event));
  closing_ = true;
  if (transport_ != nullptr) transport_->disconnect(kServerPeer);
}

void Client::onDisconnect(PeerId) {
  if (closing_ || leavingForRedirect_) return;
  bool established = stage_ >= Stage::Lobby;
  closing_ = true;
  if (established) {
    connectionDropped();
  } else {
    attemptFailed(transport_ != nullptr && transport_->refused());
  }
}

void Client::onReceive(PeerId, Bytes packet) {
  if (closing_ || leavingForRedirect_) return;
  DecodeResult decoded = decode(packet, incoming_);
  if (!decoded) return fail(event::ConnectionLost{}, decoded.error);

  bool greeting = std::holds_alternative<msg::Welcome>(incoming_) || std::holds_alternative<msg::Refused>(incoming_) ||
                  std::holds_alternative<msg::ServerFull>(incoming_);
  if ((stage_ == Stage::Hello) != greeting) {
    return fail(stage_ == Stage::Hello ? Event{event::FailedToConnect{}} : Event{event::ConnectionLost{}},
                "a message out of turn");
  }
  std::visit([this](auto& m) { handle(m); }, incoming_);
}

std::string Client::checkRelayIdentity(const msg::Welcome& m) {
  if (!verifyWelcome(m.identity, keys_->publicKey(), m.publicKey, m.signature)) {
    return "The server could not prove who it is. Not connected.";
  }
  // The room's host is a part of the relay already met: it proves the same identity.
  if (redirect_) {
    if (identity_ == m.identity) return {};
    return "The server of the room is not a part of the one that sent this game there (its key differs). Not "
           "connected.";
  }
  if (relayKey_) {
    if (*relayKey_ == m.identity) return {};
    return "The server is not the one this game is set to trust (its key differs). Not connected.";
  }
  if (knownRelays_.empty() || address_.empty()) return {};
  KnownRelays known(knownRelays_);
  std::optional<PublicKey> met = known.find(address_);
  if (!met) {
    log_->info("trusting the relay at {} from now on: key {}", address_, toHex(m.identity));
    if (!known.remember(address_, m.identity)) log_->warn("cannot write {}", knownRelays_.string());
    return {};
  }
  if (*met == m.identity) return {};
  return "The server at " + address_ +
         " is not the one met there before (its key has changed). Not connected. If its operator changed the key "
         "on purpose, remove it from " +
         knownRelays_.string() + ".";
}

void Client::handle(const msg::Welcome& m) {
  if (std::string refused = checkRelayIdentity(m); !refused.empty()) {
    return fail(event::FailedToConnect{refused}, refused);
  }
  if (!secure_.startAsClient(*keys_, m.publicKey)) return fail(event::FailedToConnect{}, "unusable relay key");
  double now = clock_.now();
  welcomedOnce_ = true;
  redialAt_.reset();
  identity_ = m.identity;
  if (redirect_) {
    // The same relay, on the same clock: the estimate so far holds. The room's host answers
    // the ticket with the room (or, if it is gone, with "join failed").
    log_->debug("on the room's host, port {}", redirect_->port);
    redirect_.reset();
    time_.addSample(m.clientTime, m.serverTime, now);
    stage_ = Stage::Joining;
    return;
  }
  time_.reset();
  time_.addSample(m.clientTime, m.serverTime, now);
  nextPing_ = now;
  pingsSent_ = 0;
  stage_ = Stage::Lobby;
  if (rejoinRoom_ != 0) {
    log_->info("back on the relay; rejoining room {}", rejoinRoom_);
    stage_ = Stage::Joining;
    rejoining_ = send(msg::JoinRoom{rejoinRoom_});
    if (rejoining_) return;
    stage_ = Stage::Lobby;
    rejoinRoom_ = 0;
  }
  pending_.emplace_back(event::JoinedLobby{});
}

void Client::handle(const msg::Refused& m) {
  std::string reason = std::string("refused by the relay: ").append(m.reason);
  fail(event::FailedToConnect{reason}, reason);
}

void Client::handle(const msg::ServerFull&) { fail(event::ServerFull{}, "the relay is full"); }

void Client::handle(const msg::Pong& m) { time_.addSample(m.clientTime, m.serverTime, clock_.now()); }

void Client::handle(const msg::StatsReply&) {}

void Client::handle(const msg::JoinRandomFailed&) {
  if (stage_ != Stage::Joining) return;
  stage_ = Stage::Lobby;
  if (rejoining_) {
    // The room is gone (or closed, or full): back to matchmaking, as after a connect.
    log_->info("room {} is gone; in the lobby again", rejoinRoom_);
    rejoining_ = false;
    rejoinRoom_ = 0;
    pending_.emplace_back(event::JoinedLobby{});
    return;
  }
  pending_.emplace_back(event::JoinRandomFailed{});
}

void Client::handle(msg::JoinedRoom& m) {
  if (stage_ != Stage::Joining) return;
  room_.enter(m.room, m.maxPlayers, m.isOpen, m.localActor, m.master, std::move(m.players));
  roomCalls_.clear();  // the room's key follows, in the sealed channel
  stage_ = Stage::Room;
  bool rejoined = rejoining_ && m.room == rejoinRoom_;
  rejoining_ = false;
  rejoinRoom_ = 0;
  pending_.emplace_back(event::JoinedRoom{rejoined});
}

void Client::handle(const msg::LeftRoom&) {
  if (stage_ != Stage::Leaving) return;
  stage_ = Stage::Lobby;
  roomCalls_.clear();
  pending_.emplace_back(event::JoinedLobby{});
}

void Client::handle(const msg::PlayerEntered& m) {
  if (!inRoom()) return;
  room_.addPlayer(m.actor);
  pending_.emplace_back(event::PlayerEntered{m.actor});
}

void Client::handle(const msg::PlayerLeft& m) {
  if (!inRoom()) return;
  room_.removePlayer(m.actor);
  pending_.emplace_back(event::PlayerLeft{m.actor});
}

void Client::handle(const msg::MasterChanged& m) {
  if (!inRoom()) return;
  room_.setMaster(m.master);
  pending_.emplace_back(event::MasterChanged{m.master});
}

void Client::handle(const msg::MasterAnswer& m) {
  if (!inRoom()) return;
  pending_.emplace_back(event::MasterRequestAnswered{m.accepted});
}

void Client::handle(const msg::ObjectCreated& m) {
  if (!inRoom() || room_.findView(m.view) != nullptr) return;
  ViewRecord record{m.view, std::string(m.templateName), m.owner, m.creator, m.position, m.rotation};
  room_.addView(record);
  pending_.emplace_back(event::ObjectCreated{std::move(record)});
}

void Client::handle(const msg::ObjectDestroyed& m) {
  if (!inRoom()) return;
  // Nobody else may destroy this device's own objects, nor, while it is master, the room
  // objects it made: such a message is the relay taking back a creation it refused.
  const ViewRecord* mine = room_.findView(m.view);
  ActorId local = room_.localActor();
  bool madeHere = mine != nullptr && (mine->owner == local ||
                                      (mine->owner == kRoomActor && mine->creator == local && room_.isMaster()));
  if (madeHere) {
    log_->warn("the relay refused to create \"{}\" (view {}); see its log for why", mine->templateName, m.view);
  }
  if (!room_.removeView(m.view)) return;
  pending_.emplace_back(event::ObjectDestroyed{m.view});
}

void Client::handle(msg::CallDelivered& m) {
  if (!inRoom()) return;
  std::string_view name = names_.intern(m.name);
  if (name.empty()) {
    log_->warn("too many distinct call names; \"{}\" from actor {} dropped", m.name, m.sender);
    return;
  }
  pending_.emplace_back(event::CallReceived{m.view, name, std::move(m.args), m.sender, m.serverTime});
}

void Client::handle(const msg::Sealed& m) {
  if (!secure_.open(m.sealed, opened_)) return fail(event::ConnectionLost{}, "a sealed message that does not open");
  DecodeResult decoded = decode(opened_, inner_);
  if (!decoded) return fail(event::ConnectionLost{}, decoded.error);
  if (auto* key = std::get_if<msg::RoomKey>(&inner_)) {
    roomCalls_.setKey(key->key);
    sodium_memzero(opened_.data(), opened_.size());
    return;
  }
  auto* call = std::get_if<msg::CallDelivered>(&inner_);
  if (call == nullptr) return fail(event::ConnectionLost{}, "a sealed message that is not a call");
  handle(*call);
}

void Client::handle(const msg::Redirect& m) {
  if (stage_ != Stage::Joining) {
    log_->warn("the relay sent this client to port {} while it was not joining a room; ignored", m.port);
    return;
  }
  log_->debug("the room is on the relay's host at port {}; going there", m.port);
  redirect_ = m;
  leavingForRedirect_ = true;
  transport_->disconnect(kServerPeer);
}

// Only ever sealed: a room key in the clear is no key the relay gave.
void Client::handle(const msg::RoomKey&) { fail(event::ConnectionLost{}, "a room key in the clear"); }

void Client::handle(const msg::RoomSealed& m) {
  if (!inRoom()) return;
  // What fails here may have been put on the path by anyone, a member of the room among
  // them (it knows the room key): it is dropped, and the connection goes on.
  RoomCallOpener::Result result = roomCalls_.open(secure_.deliveryTagKey(), m, opened_);
  if (result != RoomCallOpener::Result::Opened) {
    log_->warn("secure calls dropped: {}", describe(result));
    return;
  }
  // Only the relay can tag a batch, so one that does not read is the relay's fault. Every
  // delivery is read before any is handled: a bad batch is dropped whole.
  DeliveryReader check(opened_);
  for (Bytes delivery; check.next(delivery);) {
    DecodeResult decoded = decode(delivery, inner_);
    if (!decoded) return fail(event::ConnectionLost{}, decoded.error);
    if (!std::holds_alternative<msg::CallDelivered>(inner_)) {
      return fail(event::ConnectionLost{}, "a sealed room message that is not a call");
    }
  }
  if (!check.ok()) return fail(event::ConnectionLost{}, "a sealed room batch that does not read");
  DeliveryReader deliveries(opened_);
  for (Bytes delivery; deliveries.next(delivery);) {
    decode(delivery, inner_);
    handle(std::get<msg::CallDelivered>(inner_));
  }
}

}  // namespace net
