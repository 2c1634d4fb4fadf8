/*
 * Moves one relay connection through its stages: dialling, greeting, lobby, room. Operations check
 * the stage, then change local state or encode into the shared `out_` and send; offline they
 * update the room and `pending_` themselves. `poll` services the transport, whose callbacks run
 * inside that call, so they only mark the connection with `closing_` or `leavingForRedirect_`, and
 * `poll` destroys the transport once the service has returned. A failed attempt or a drop may
 * leave a time in `redialAt_`, which `serviceRetries` acts on. Events collect in `pending_` until
 * `poll` hands them out.
 */
#include "net/Client.h"

#include "net/Codec.h"
#include "net/EnetTransport.h"
#include "net/Limits.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace net {
namespace {
// Quick pings right after the welcome, one a frame, so the server-time estimate settles
// within about two seconds; then one a second, as often as the battle reads ping(). At
// four a second the pings of 4,000 players were 16,000 exchanges a second, about three
// datagrams through the relay for every four of all their calls.
constexpr int kQuickPings = 120;
constexpr double kQuickPingSeconds = 1.0 / 60.0;
constexpr double kPingSeconds = 1.0;
constexpr RoomId kOfflineRoom = 1;
constexpr ActorId kOfflineActor = 1;
}  // namespace

// `schedule_` gets default timings when there is no policy, because `startAttempt` and `onConnect`
// ask it for deadlines either way. Whether to try again depends on `policy_`.
Client::Client(const Clock& clock, ClientOptions options)
    : clock_(clock),
      log_(options.log ? std::move(options.log) : spdlog::default_logger()),
      relayKey_(options.relayKey),
      knownRelays_(std::move(options.knownRelays)),
      policy_(options.reconnect),
      schedule_(options.reconnect.value_or(ReconnectPolicy{})) {}

Client::~Client() { disconnect(); }

// ---- connection ----

bool Client::connect(std::string_view address, std::string_view appVersion) {
  std::unique_ptr<Transport> transport = EnetTransport::dial(address);
  if (transport == nullptr) {
    // This empties `pending_`, so the failure event has to be added after it.
    disconnect();
    log_->warn("cannot connect to \"{}\": not an address", address);
    pending_.emplace_back(event::FailedToConnect{});
    return false;
  }
  // The first attempt uses the connection made here; later ones dial again.
  auto first = std::make_shared<std::unique_ptr<Transport>>(std::move(transport));
  // A std::function must be copyable, hence the shared holder around the unique pointer. Once the
  // first attempt has moved the connection out, the holder is null and the address is dialled
  // again.
  bool started = connect(Dialer([first, where = std::string(address)](std::uint16_t port) -> std::unique_ptr<Transport> {
                           if (port != 0) return EnetTransport::dial(withPort(where, port));
                           if (*first) return std::move(*first);
                           return EnetTransport::dial(where);
                         }),
                         appVersion);
  // Set after connecting, since the inner `connect` clears it through `disconnect`. The identity
  // check reads it at the welcome, which comes in a later `poll`.
  address_ = address;
  return started;
}

bool Client::connect(std::unique_ptr<Transport> transport, std::string_view appVersion) {
  // An empty dialer makes the overload below report the failure.
  if (transport == nullptr) return connect(Dialer{}, appVersion);
  auto once = std::make_shared<std::unique_ptr<Transport>>(std::move(transport));
  // One connection: nothing to follow a relay's redirect with.
  return connect(Dialer([once](std::uint16_t port) { return port == 0 ? std::move(*once) : nullptr; }), appVersion);
}

bool Client::connect(Dialer dial, std::string_view appVersion) {
  disconnect();
  if (!dial || !isValidName(appVersion)) {
    log_->warn("cannot connect: no transport or an unusable application version");
    pending_.emplace_back(event::FailedToConnect{});
    return false;
  }
  dial_ = std::move(dial);
  appVersion_ = appVersion;
  schedule_.begin(clock_.now(), false);
  refusals_ = 0;
  startAttempt();
  // True even if the first dial failed at once: that outcome shows up as a retry or as an event.
  return true;
}

// ---- reconnection ----

void Client::startAttempt() {
  // Cleared before dialling, as a failure below may set a new time.
  redialAt_.reset();
  // `redirect_` stays set until the welcome, so retries go to the room's host as well.
  transport_ = dial_(redirect_ ? redirect_->port : 0);
  if (transport_ == nullptr) return attemptFailed();
  mode_ = Mode::Online;
  stage_ = Stage::Connecting;
  closing_ = false;
  attemptDeadline_ = schedule_.attemptDeadline(clock_.now());
}

void Client::attemptFailed(bool refused) {
  // Counts refusals in a row: before any welcome the fourth ends the trying, but three refusals, a
  // timeout and another refusal leave the count at 1.
  refusals_ = refused ? refusals_ + 1 : 0;
  // A host that says again and again that nothing listens there has no relay to wait for
  // (a few tries cover one that is still starting); a lost connection keeps trying, as a
  // relay that restarts refuses for a moment.
  const bool nobodyThere = !welcomedOnce_ && refusals_ >= kRefusalsBeforeGivingUp;
  // Without a policy `next` stays empty, so the first failure is final.
  std::optional<double> next = policy_ && !nobodyThere ? schedule_.failed(clock_.now()) : std::nullopt;
  if (next) {
    log_->debug("no answer from the relay; trying again in {:.1f} s", *next - clock_.now());
    redialAt_ = next;
    return;
  }
  dial_ = nullptr;
  rejoinRoom_ = 0;
  redirect_.reset();
  if (welcomedOnce_) {
    log_->warn("the connection to the relay could not be got back");
    pending_.emplace_back(event::ConnectionLost{});
  } else if (refusals_ > 0) {
    log_->warn("could not connect to the relay: nothing is listening there");
    pending_.emplace_back(event::FailedToConnect{"nothing is listening there"});
  } else {
    log_->warn("could not connect to the relay");
    pending_.emplace_back(event::FailedToConnect{});
  }
}

void Client::connectionDropped() {
  log_->info("connection to the relay lost");
  if (!policy_) {
    pending_.emplace_back(event::ConnectionLost{});
    return;
  }
  // Read before `room_.clear()` below. A drop in a room keeps that room, a drop during a rejoin
  // keeps the room being sought, and a drop in the lobby or while leaving gives 0: no room to
  // return to.
  rejoinRoom_ = stage_ == Stage::Room ? room_.id() : (rejoining_ ? rejoinRoom_ : 0);
  rejoining_ = false;
  room_.clear();
  pending_.emplace_back(event::Reconnecting{});
  schedule_.begin(clock_.now(), true);
  // Due at once: `poll` destroys the old transport when the service returns, then `serviceRetries`
  // dials in the same poll.
  redialAt_ = clock_.now();
}

void Client::serviceRetries() {
  if (!policy_) return;
  double now = clock_.now();
  bool greeting = stage_ == Stage::Connecting || stage_ == Stage::Hello;
  if (transport_ != nullptr && !closing_ && greeting && now >= attemptDeadline_) {
    // The goodbye is flushed before the transport that carries it is destroyed.
    transport_->disconnect(kServerPeer);
    transport_->flush();
    transport_.reset();
    reset();
    attemptFailed();
  }
  // Not an `else`: the attempt given up above has left `transport_` null, and its next try may
  // already be due.
  if (transport_ == nullptr && redialAt_ && now >= *redialAt_) startAttempt();
}

void Client::startOffline() {
  disconnect();
  mode_ = Mode::Offline;
  stage_ = Stage::Lobby;
}

void Client::disconnect() {
  if (transport_ != nullptr) {
    transport_->disconnect(kServerPeer);
    transport_->flush();
    transport_.reset();
  }
  reset();
  // Drops events not yet polled, but leaves `delivered_` and `names_` alone, so what the last
  // `poll` returned stays readable.
  pending_.clear();
  dial_ = nullptr;
  redialAt_.reset();
  welcomedOnce_ = false;
  rejoinRoom_ = 0;
  rejoining_ = false;
  redirect_.reset();
  leavingForRedirect_ = false;
  identity_.reset();
  address_.clear();
}

// Clears what belongs to a single connection. `redialAt_`, `rejoinRoom_` and `redirect_` must
// survive it, as the next attempt needs them; `disconnect` clears those.
void Client::reset() {
  mode_ = Mode::Disconnected;
  stage_ = Stage::None;
  closing_ = false;
  keys_.reset();
  time_.reset();
  room_.clear();
  roomCalls_.clear();
  pingsSent_ = 0;
}

bool Client::isConnected() const {
  return mode_ == Mode::Offline || (mode_ == Mode::Online && (stage_ >= Stage::Lobby || redirect_) && !closing_);
}

// ---- matchmaking ----

bool Client::joinRandomRoom() {
  if (stage_ != Stage::Lobby) return false;
  if (isOffline()) {
    pending_.emplace_back(event::JoinRandomFailed{});  // offline there is no other room
    return true;
  }
  stage_ = Stage::Joining;
  return send(msg::JoinRandomRoom{});
}

bool Client::createRoom(const RoomOptions& options) {
  if (stage_ != Stage::Lobby || options.maxPlayers < 1 || options.maxPlayers > limits::kMaxRoomPlayers) return false;
  if (isOffline()) {
    // The single player is both local actor and master, so the master's calls work offline.
    room_.enter(kOfflineRoom, options.maxPlayers, options.isOpen, kOfflineActor, kOfflineActor, {kOfflineActor});
    stage_ = Stage::Room;
    pending_.emplace_back(event::JoinedRoom{});
    return true;
  }
  stage_ = Stage::Joining;
  return send(msg::CreateRoom{options});
}

bool Client::leaveRoom() {
  // Joining counts too: a "joined room" that arrives late finds the stage at Leaving and is
  // ignored.
  if (stage_ != Stage::Room && stage_ != Stage::Joining) return false;
  room_.clear();
  if (isOffline()) {
    stage_ = Stage::Lobby;
    pending_.emplace_back(event::JoinedLobby{});
    return true;
  }
  // Until the relay confirms, whatever still comes from the room is ignored.
  stage_ = Stage::Leaving;
  return send(msg::LeaveRoom{});
}

bool Client::setRoomOpen(bool open) {
  if (!isMasterClient()) return false;
  room_.setOpen(open);
  // Offline the local change is enough; `||` skips `send`, which returns false without a
  // transport.
  return isOffline() || send(msg::SetRoomOpen{open});
}

bool Client::requestMasterClient(ActorId actor) {
  if (!inRoom()) return false;
  if (isOffline()) {
    // Offline, asking for actor 1 (oneself) is accepted and asking for actor 2 is not.
    pending_.emplace_back(event::MasterRequestAnswered{actor == room_.localActor()});
    return true;
  }
  return send(msg::RequestMaster{actor});
}

// ---- objects ----

ViewId Client::instantiate(std::string_view templateName, Vec3 position, Quat rotation, bool roomOwned) {
  if (!inRoom() || !isValidName(templateName) || (roomOwned && !room_.isMaster())) return kNoView;
  ViewId view = room_.allocateView();
  if (view == kNoView) {
    log_->warn("no free view number left for actor {}", room_.localActor());
    return kNoView;
  }
  // Sent before the view is recorded, so a failed send leaves no object that exists only here.
  if (!isOffline() && !send(msg::Instantiate{view, templateName, position, rotation, roomOwned})) return kNoView;
  ActorId local = room_.localActor();
  // The creator is kept even for room-owned objects: the inbox uses it to recognise a creation the
  // relay took back.
  room_.addView(ViewRecord{view, std::string(templateName), roomOwned ? kRoomActor : local, local, position, rotation});
  return view;
}

bool Client::destroy(ViewId view) {
  if (!inRoom()) return false;
  const ViewRecord* record = room_.findView(view);
  if (record == nullptr) return false;
  // `record` is read here, before `removeView` ends its use.
  bool allowed = record->owner == kRoomActor ? room_.isMaster() : record->owner == room_.localActor();
  if (!allowed) return false;
  room_.removeView(view);
  return isOffline() || send(msg::Destroy{view});
}

// ---- calls ----

bool Client::call(ViewId view, std::string_view name, const Args& args, Target target, bool secure) {
  if (!inRoom()) return false;
  msg::Call request{view, name, target, args, serverTime()};
  // Encoded offline as well, so a call that breaks a bound fails the same way in both modes.
  if (!encode(request, out_) || out_.size() > limits::kMaxCallBytes) {
    log_->warn("call \"{}\" on view {} breaks the protocol's bounds; not sent", name, view);
    return false;
  }
  if (isOffline()) {
    bool comesBack = target.kind == TargetKind::AllViaServer ||
                     (target.kind == TargetKind::One && target.actor == room_.localActor());
    if (!comesBack) return true;
    // The event outlives this call, so it needs the kept copy and not the caller's view.
    std::string_view interned = names_.intern(name);
    if (interned.empty()) return false;
    pending_.emplace_back(event::CallReceived{view, interned, args, room_.localActor(), clock_.now()});
    return true;
  }
  // `out_` already holds the encoded call. Sealing writes to `sealed_`, because its input is still
  // in `out_`.
  bool sent = secure ? sendSealed(out_) : transport_->send(kServerPeer, out_);
  if (sent) transport_->flush();
  return sent;
}

// ---- time ----

double Client::serverTime() const {
  // Until the first sample the local clock is used, so the value can jump at the welcome.
  if (mode_ == Mode::Online && time_.hasEstimate()) return time_.serverTime(clock_.now());
  return clock_.now();
}

int Client::ping() const { return mode_ == Mode::Online ? time_.pingMs() : 0; }

// ---- polling ----

const std::vector<Event>& Client::poll() {
  delivered_.clear();
  if (transport_ != nullptr) {
    transport_->service(*this, 0);
    if (closing_) {
      transport_.reset();
      reset();
    } else if (leavingForRedirect_) {
      followRedirect();
    } else {
      sendPingIfDue();
      transport_->flush();
    }
  }
  // Runs before the swap, so events from a failed retry are delivered by this poll.
  serviceRetries();
  // The two buffers trade places and keep their capacity; `delivered_` was emptied above, so
  // `pending_` starts out empty.
  std::swap(pending_, delivered_);
  return delivered_;
}

void Client::sendPingIfDue() {
  double now = clock_.now();
  if (stage_ < Stage::Lobby || now < nextPing_) return;
  send(msg::Ping{now});
  ++pingsSent_;
  // Counted first, so pings 1 to 119 are followed by the short gap and ping 120 by a full second.
  // Measuring from `now` keeps a long frame from causing a burst of overdue pings.
  nextPing_ = now + (pingsSent_ < kQuickPings ? kQuickPingSeconds : kPingSeconds);
}

// ---- sending ----

template <class Message>
bool Client::send(const Message& message) {
  if (transport_ == nullptr || closing_ || !encode(message, out_)) return false;
  bool sent = transport_->send(kServerPeer, out_);
  if (sent) transport_->flush();
  return sent;
}

// Sent from the inbox, after the relay's welcome.
template bool Client::send<msg::JoinRoom>(const msg::JoinRoom&);

bool Client::sendSealed(Bytes plain) {
  sealed_.clear();
  // Goes first and unsealed, since the receiver needs the type before it can open the rest.
  sealed_.push_back(static_cast<std::uint8_t>(MessageType::Sealed));
  return secure_.seal(plain, sealed_) && transport_->send(kServerPeer, sealed_);
}

}  // namespace net

namespace net {

void Client::onConnect(PeerId) {
  if (stage_ != Stage::Connecting || closing_) return;
  // The relay is there: the greeting gets the longest attempt's time, and trying goes on.
  double now = clock_.now();
  schedule_.heard(now);
  // The later deadline wins: with 12 set and 9 proposed, it stays 12.
  attemptDeadline_ = std::max(attemptDeadline_, schedule_.greetingDeadline(now));
  // New keys for each connection, made before the hello that carries the public half; the
  // welcome's proof is checked against them.
  keys_ = std::make_unique<KeyPair>();
  stage_ = Stage::Hello;
  std::optional<Ticket> ticket;
  if (redirect_) ticket = redirect_->ticket;
  send(msg::Hello{kProtocolVersion, appVersion_, keys_->publicKey(), clock_.now(), ticket});
}

void Client::followRedirect() {
  leavingForRedirect_ = false;
  transport_->flush();  // the old host hears the goodbye
  transport_.reset();
  // `reset()` is not used here, because it would discard the clock estimate that the welcome from
  // the room's host adds to.
  keys_.reset();
  schedule_.begin(clock_.now(), true);
  startAttempt();
}

}  // namespace net
