/*
 * Simulates links between one relay, endpoint 0, and its clients, whose endpoint number is their
 * link number. A send or hang-up becomes a queue entry with an arrival time; `advance` moves the
 * clock and delivers what is due into inboxes, and only `service` hands those to a handler. Packet
 * bytes sit in pooled buffers passed along by index, and each path that ends a packet's journey
 * must release its buffer exactly once.
 */
#include "net/VirtualNetwork.h"

#include <algorithm>

namespace net {
namespace {
// Bounds the resend loop in `delay`: a packet is late by at most 63 resends, never lost.
constexpr int kMaxTransmissions = 64;
}  // namespace

// ---- the endpoints ----

VirtualTransport::~VirtualTransport() { network_.closeEndpoint(link_); }

bool VirtualTransport::send(PeerId peer, Bytes packet) { return network_.sendFrom(link_, peer, packet); }

void VirtualTransport::disconnect(PeerId peer) { network_.disconnectFrom(link_, peer); }

// The wait is ignored, since only `advance` moves time here.
void VirtualTransport::service(TransportHandler& handler, int) { network_.serviceEndpoint(link_, handler); }

// ---- the network ----

VirtualNetwork::VirtualNetwork(std::uint64_t seed) : random_(seed) {}

VirtualNetwork::~VirtualNetwork() = default;

double VirtualNetwork::uniform() {
  // splitmix64: small, fast, and the same sequence on every platform.
  std::uint64_t z = (random_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  // Keeps the top 53 bits, as many as a double holds exactly, and scales them into 0 up to but not
  // including 1.
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

// Loss shows up as lateness. With latency 0.05, jitter 0.01 and no `resendAfter`, a resend costs
// 0.13 s, so a packet lost twice arrives after 0.26 s plus 0.04 to 0.06 s. Random numbers are
// drawn only for loss or jitter above zero, so changing a link's conditions shifts the sequence
// for everything after it.
double VirtualNetwork::delay(const LinkConditions& c) {
  double resend = c.resendAfter > 0.0 ? c.resendAfter : 2.0 * (c.latency + c.jitter) + 0.01;
  double waited = 0.0;
  for (int tries = 1; tries < kMaxTransmissions && c.loss > 0.0 && uniform() < c.loss; ++tries) waited += resend;
  double jitter = c.jitter > 0.0 ? (uniform() * 2.0 - 1.0) * c.jitter : 0.0;
  return waited + std::max(0.0, c.latency + jitter);
}

// The index, unlike a pointer, stays good when `buffers_` grows.
std::uint32_t VirtualNetwork::takeBuffer(Bytes packet) {
  std::uint32_t index = 0;
  if (freeBuffers_.empty()) {
    index = static_cast<std::uint32_t>(buffers_.size());
    buffers_.emplace_back();
  } else {
    index = freeBuffers_.back();
    freeBuffers_.pop_back();
  }
  buffers_[index].assign(packet.begin(), packet.end());
  return index;
}

void VirtualNetwork::releaseBuffer(std::uint32_t index) { freeBuffers_.push_back(index); }

void VirtualNetwork::push(double at, LinkId link, std::size_t direction, Kind kind, std::uint32_t buffer) {
  queue_.push(InFlight{at, order_++, link, static_cast<std::uint8_t>(direction), kind, buffer});
}

void VirtualNetwork::post(LinkId link, std::size_t direction, Kind kind, Bytes packet) {
  auto it = links_.find(link);
  if (it == links_.end() || it->second.cut) return;
  Link& l = it->second;
  // The channel is ordered: nothing overtakes what was sent before it on the same link.
  double at = std::max(now() + delay(l.conditions), l.lastArrival[direction]);
  // Sent during an outage, a packet leaves when it ends: at time 10, held until 12 with latency
  // 0.05, it arrives at 12.05. Packets already in flight keep their arrival times.
  if (now() < l.heldUntil) at = std::max(at, l.heldUntil + delay(l.conditions));
  l.lastArrival[direction] = at;
  // Only data owns a buffer; the 0 of other kinds must not be released.
  push(at, link, direction, kind, kind == Kind::Data ? takeBuffer(packet) : 0);
}

std::unique_ptr<VirtualTransport> VirtualNetwork::listen() {
  if (listening_) return nullptr;
  listening_ = true;
  endpoints_[0];
  return std::unique_ptr<VirtualTransport>(new VirtualTransport(*this, 0));
}

std::unique_ptr<VirtualTransport> VirtualNetwork::dial(LinkConditions conditions) {
  LinkId id = nextLink_++;
  conditions.loss = std::clamp(conditions.loss, 0.0, 0.99);
  links_[id].conditions = conditions;
  endpoints_[id];
  // The link must be in `links_` by now, or `post` would drop the Open.
  post(id, kRelay, Kind::Open);
  return std::unique_ptr<VirtualTransport>(new VirtualTransport(*this, id));
}

void VirtualNetwork::setConditions(LinkId link, LinkConditions conditions) {
  if (auto it = links_.find(link); it != links_.end()) {
    conditions.loss = std::clamp(conditions.loss, 0.0, 0.99);
    it->second.conditions = conditions;
  }
}

void VirtualNetwork::cut(LinkId link) {
  auto it = links_.find(link);
  if (it == links_.end() || it->second.cut) return;
  it->second.cut = true;
  // Pushed directly because `post` refuses a cut link. Both ends learn of the cut only after this
  // delay, and `deliver` drops everything but a Close until then.
  double at = now() + kCutNoticeSeconds;
  push(at, link, kRelay, Kind::Close, 0);
  push(at, link, kClient, Kind::Close, 0);
}

void VirtualNetwork::outage(LinkId link, double seconds) {
  if (seconds >= kCutNoticeSeconds) return cut(link);
  // Taking the later end keeps a short outage from shortening a longer one already running.
  if (auto it = links_.find(link); it != links_.end()) it->second.heldUntil = std::max(it->second.heldUntil, now() + seconds);
}

void VirtualNetwork::advance(double dt) {
  // The clock jumps to the end of the step first, so replies posted during delivery, such as an
  // Accept, are timed from there. Large steps therefore add latency.
  clock_.advance(dt);
  while (!queue_.empty() && queue_.top().at <= now()) {
    // Copied before the pop, as delivering may push new entries.
    InFlight packet = queue_.top();
    queue_.pop();
    deliver(packet);
  }
}

void VirtualNetwork::deliver(const InFlight& packet) {
  auto it = links_.find(packet.link);
  bool dropped = it == links_.end() || (it->second.cut && packet.kind != Kind::Close);
  if (dropped) {
    if (packet.kind == Kind::Data) releaseBuffer(packet.buffer);
    return;
  }
  if (packet.direction == kRelay) {
    deliverToRelay(it->second, packet);
  } else {
    deliverToClient(it->second, packet);
  }
}

void VirtualNetwork::deliverToRelay(Link& link, const InFlight& packet) {
  switch (packet.kind) {
    case Kind::Open:
      if (!listening_) {
        post(packet.link, kClient, Kind::Close);  // nobody listens: the connection is refused
        return;
      }
      link.relayAccepted = true;
      endpoints_[0].inbox.push_back({Kind::Open, packet.link, 0});
      post(packet.link, kClient, Kind::Accept);
      return;
    case Kind::Data:
      if (listening_ && link.relayOpen()) {
        // The buffer now belongs to the inbox, and `serviceEndpoint` or `closeEndpoint` releases
        // it.
        endpoints_[0].inbox.push_back({Kind::Data, packet.link, packet.buffer});
      } else {
        releaseBuffer(packet.buffer);
      }
      return;
    case Kind::Close:
      if (listening_ && link.relayOpen()) endpoints_[0].inbox.push_back({Kind::Close, packet.link, 0});
      link.relaySawClose = true;
      return;
    case Kind::Accept: return;
  }
}

void VirtualNetwork::deliverToClient(Link& link, const InFlight& packet) {
  auto endpoint = endpoints_.find(packet.link);
  if (endpoint == endpoints_.end() || !link.clientOpen()) {
    if (packet.kind == Kind::Data) releaseBuffer(packet.buffer);
    return;
  }
  // Set on arrival, not when the client is serviced, because `sendFrom` refuses a client's packets
  // until then.
  if (packet.kind == Kind::Accept) link.clientAccepted = true;
  if (packet.kind == Kind::Close) link.clientSawClose = true;
  endpoint->second.inbox.push_back({packet.kind, packet.link, packet.buffer});
}

bool VirtualNetwork::sendFrom(LinkId endpoint, PeerId peer, Bytes packet) {
  // The relay names a peer by its link number, while a client has just its own link and must
  // address `kServerPeer`.
  LinkId link = endpoint == 0 ? peer : endpoint;
  auto it = links_.find(link);
  if (it == links_.end()) return false;
  const Link& l = it->second;
  bool open = endpoint == 0 ? l.relayOpen() : (peer == kServerPeer && l.clientAccepted && l.clientOpen());
  if (!open) return false;
  if (tap_) tap_(link, endpoint != 0, packet);
  post(link, endpoint == 0 ? kClient : kRelay, Kind::Data, packet);
  return true;
}

void VirtualNetwork::disconnectFrom(LinkId endpoint, PeerId peer) {
  LinkId link = endpoint == 0 ? peer : endpoint;
  auto it = links_.find(link);
  if (it == links_.end()) return;
  Link& l = it->second;
  if (endpoint == 0) {
    if (!l.relayOpen()) return;
    l.relayHungUp = true;
    // The Close takes the ordered channel, so it cannot overtake data sent earlier.
    post(link, kClient, Kind::Close);
  } else {
    if (!l.clientOpen()) return;
    l.clientHungUp = true;
    post(link, kRelay, Kind::Close);
  }
}

void VirtualNetwork::closeEndpoint(LinkId endpoint) {
  if (auto e = endpoints_.find(endpoint); e != endpoints_.end()) {
    // Unread data would otherwise keep its buffers out of the pool for good.
    for (const Arrival& a : e->second.inbox) {
      if (a.kind == Kind::Data) releaseBuffer(a.buffer);
    }
    endpoints_.erase(e);
  }
  if (endpoint == 0) {
    // The relay is gone: every client it had hears the connection close.
    listening_ = false;
    // `post` looks links up without adding or erasing them, so this loop's iterators stay valid.
    for (auto& [id, l] : links_) {
      if (l.relayOpen()) {
        l.relayHungUp = true;
        post(id, kClient, Kind::Close);
      }
    }
    return;
  }
  if (auto it = links_.find(endpoint); it != links_.end() && it->second.clientOpen()) {
    it->second.clientHungUp = true;
    post(endpoint, kRelay, Kind::Close);
  }
}

void VirtualNetwork::serviceEndpoint(LinkId endpoint, TransportHandler& handler) {
  auto e = endpoints_.find(endpoint);
  if (e == endpoints_.end()) return;
  Endpoint& self = e->second;
  // Handlers run over a separate list, leaving the inbox free for new arrivals, and both vectors
  // keep their capacity.
  std::swap(self.inbox, self.draining);
  for (const Arrival& a : self.draining) {
    PeerId peer = endpoint == 0 ? a.link : kServerPeer;
    // What arrived before this side hung up is not handed over after it.
    const Link& l = links_.at(a.link);
    // Read afresh for each arrival, since the handler may have hung up during the previous one.
    bool hungUp = endpoint == 0 ? l.relayHungUp : l.clientHungUp;
    if (a.kind == Kind::Data) {
      if (!hungUp) handler.onReceive(peer, buffers_[a.buffer]);
      // Released after the callback, so a send made inside it cannot reuse the buffer being read,
      // and also when the packet was skipped.
      releaseBuffer(a.buffer);
    } else if (!hungUp) {
      if (a.kind == Kind::Close) {
        handler.onDisconnect(peer);
      } else {
        // Open at the relay and Accept at the client both mean that the connection is up.
        handler.onConnect(peer);
      }
    }
  }
  self.draining.clear();
}

}  // namespace net
