#include "net/EnetTransport.h"

#include "net/Types.h"

#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <string>
#include <unordered_map>

namespace net {
namespace {

constexpr std::size_t kMaxWaitingBytes = 256 * 1024;
constexpr int kMaxEventsPerService = 4096;
constexpr int kRelaySocketBufferBytes = 4 * 1024 * 1024;
constexpr enet_uint32 kTimeoutMinMs = 3000;
constexpr enet_uint32 kTimeoutMaxMs = 10000;
// ENet itself gives up on a connection attempt only after some 15 s; a player is told sooner.
constexpr auto kConnectTimeout = std::chrono::seconds(5);

void* tagOf(PeerId id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)); }
PeerId idOf(const ENetPeer* peer) { return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data)); }

void limitHost(ENetHost* host) {
  host->maximumPacketSize = kMaxEnetPacketBytes;
  host->maximumWaitingData = kMaxWaitingBytes;
}

bool parseAddress(std::string_view text, ENetAddress& address) {
  std::string_view hostPart = text;
  std::uint16_t port = kDefaultRelayPort;
  if (auto colon = text.rfind(':'); colon != std::string_view::npos) {
    hostPart = text.substr(0, colon);
    std::string_view portPart = text.substr(colon + 1);
    auto [end, error] = std::from_chars(portPart.data(), portPart.data() + portPart.size(), port);
    if (error != std::errc{} || end != portPart.data() + portPart.size() || port == 0) return false;
  }
  if (hostPart.empty()) return false;
  std::string host(hostPart);
  if (enet_address_set_host(&address, host.c_str()) != 0) return false;
  address.port = port;
  return true;
}

}  // namespace

std::string withPort(std::string_view address, std::uint16_t port) {
  const auto colon = address.rfind(':');
  return std::string(colon == std::string_view::npos ? address : address.substr(0, colon)) + ":" +
         std::to_string(port);
}

struct EnetTransport::Impl {
  ENetHost* host = nullptr;
  bool isServer = false;
  // Server side: the peers we still listen to. A client's only peer is its relay.
  std::unordered_map<PeerId, ENetPeer*> peers;
  PeerId nextId = 1;
  ENetPeer* server = nullptr;
  bool serverConnected = false;
  bool refused = false;  // the relay's host said nothing listens on its port
  std::chrono::steady_clock::time_point dialedAt = std::chrono::steady_clock::now();

  // ENet walks every peer slot of a host (`peerCount` of them) several times a service, used
  // or not: a relay's host made for 4,000 players that holds 1,000 pays for 4,000. So the
  // slots it walks follow the connections, with room to spare above them, up to all that
  // were made (`slots`). A new connection takes the lowest free slot; a slot still in use
  // is never left outside, or its packets would be dropped.
  std::size_t slots = 0;
  std::chrono::steady_clock::time_point nextFit{};

  static std::size_t withSpare(std::size_t used) { return used + std::max<std::size_t>(256, used / 4); }

  // After every service: never short of free slots for the connections that may come.
  void growSlots() {
    const std::size_t want = withSpare(peers.size());
    if (host->peerCount < want) host->peerCount = std::min(slots, want + 256);
  }
  // Once a second: back down to what is in use, from the highest slot in use.
  void fitSlots(std::chrono::steady_clock::time_point now) {
    if (now < nextFit) return;
    nextFit = now + std::chrono::seconds(1);
    std::size_t used = 0;
    std::size_t highest = 0;
    for (std::size_t i = 0; i < host->peerCount; ++i) {
      if (host->peers[i].state == ENET_PEER_STATE_DISCONNECTED) continue;
      ++used;
      highest = i + 1;
    }
    // Nearly every slot taken: connections may have found none, and wait to try again.
    const std::size_t crowded = used + 64 >= host->peerCount ? 2 * host->peerCount : 0;
    host->peerCount = std::min(slots, std::max({highest, withSpare(used), crowded}));
  }

  ~Impl() {
    if (host == nullptr) return;
    if (isServer) host->peerCount = slots;
    // Leave politely: what is queued goes out once, then the other side is told at once
    // (a relay that stops tells its clients, rather than letting them time out).
    enet_host_flush(host);
    if (server != nullptr) enet_peer_disconnect_now(server, 0);
    for (auto& [id, peer] : peers) enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(host);
  }

  ENetPeer* find(PeerId id) const {
    if (!isServer) return id == kServerPeer ? server : nullptr;
    auto it = peers.find(id);
    return it == peers.end() ? nullptr : it->second;
  }
};

EnetTransport::EnetTransport(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
EnetTransport::~EnetTransport() = default;

std::unique_ptr<EnetTransport> EnetTransport::listen(std::string_view host, std::uint16_t port,
                                                     std::size_t maxPeers) {
  if (enet_initialize() != 0) return nullptr;
  ENetAddress address{};
  address.host = ENET_HOST_ANY;
  address.port = port;
  if (!host.empty() && host != "0.0.0.0") {
    std::string name(host);
    if (enet_address_set_host(&address, name.c_str()) != 0) return nullptr;
  }
  std::size_t peers = std::min<std::size_t>(maxPeers, ENET_PROTOCOL_MAXIMUM_PEER_ID);
  auto impl = std::make_unique<Impl>();
  impl->isServer = true;
  impl->host = enet_host_create(&address, peers, 1, 0, 0);
  if (impl->host == nullptr) return nullptr;
  impl->slots = impl->host->peerCount;
  impl->host->peerCount = std::min(impl->slots, Impl::withSpare(0));
  limitHost(impl->host);
  // A relay of thousands takes bursts (every player coming back after a restart, a round
  // of acknowledgements) that overflow ENet's 256 KiB socket buffers; the kernel holds the
  // request to its own ceiling (net.core.rmem_max, wmem_max).
  enet_socket_set_option(impl->host->socket, ENET_SOCKOPT_RCVBUF, kRelaySocketBufferBytes);
  enet_socket_set_option(impl->host->socket, ENET_SOCKOPT_SNDBUF, kRelaySocketBufferBytes);
  return std::unique_ptr<EnetTransport>(new EnetTransport(std::move(impl)));
}

std::unique_ptr<EnetTransport> EnetTransport::dial(std::string_view address) {
  if (enet_initialize() != 0) return nullptr;
  ENetAddress target{};
  if (!parseAddress(address, target)) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->host = enet_host_create(nullptr, 1, 1, 0, 0);
  if (impl->host == nullptr) return nullptr;
  limitHost(impl->host);
  impl->server = enet_host_connect(impl->host, &target, 1, 0);
  if (impl->server == nullptr) return nullptr;
  // Have the socket report the host's "port unreachable" while connecting, so that a relay
  // that is not running is known at once instead of after the connection's timeout.
  const int on = 1;
  setsockopt(impl->host->socket, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
  enet_peer_timeout(impl->server, 0, kTimeoutMinMs, kTimeoutMaxMs);
  return std::unique_ptr<EnetTransport>(new EnetTransport(std::move(impl)));
}

std::uint16_t EnetTransport::port() const {
  ENetAddress address{};
  if (enet_socket_get_address(impl_->host->socket, &address) != 0) return 0;
  return address.port;
}

bool EnetTransport::refused() const { return impl_->refused; }

int EnetTransport::socketHandle() const { return static_cast<int>(impl_->host->socket); }

bool EnetTransport::send(PeerId peer, Bytes packet) {
  ENetPeer* target = impl_->find(peer);
  if (target == nullptr) return false;
  ENetPacket* p = enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE);
  if (p == nullptr) return false;
  if (enet_peer_send(target, 0, p) != 0) {
    enet_packet_destroy(p);
    return false;
  }
  return true;
}

void EnetTransport::broadcast(std::span<const PeerId> peers, Bytes packet) {
  if (peers.empty()) return;
  // One packet shared by every receiver; ENet counts its references.
  ENetPacket* p = enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE);
  if (p == nullptr) return;
  for (PeerId peer : peers) {
    if (ENetPeer* target = impl_->find(peer)) enet_peer_send(target, 0, p);
  }
  if (p->referenceCount == 0) enet_packet_destroy(p);
}

std::string EnetTransport::describe(PeerId peer) const {
  ENetPeer* target = impl_->find(peer);
  if (target == nullptr) return Transport::describe(peer);
  char ip[64] = {};
  if (enet_address_get_host_ip(&target->address, ip, sizeof ip) != 0) return Transport::describe(peer);
  return std::string(ip) + ":" + std::to_string(target->address.port);
}

std::string EnetTransport::hostOf(PeerId peer) const {
  ENetPeer* target = impl_->find(peer);
  char ip[64] = {};
  if (target == nullptr || enet_address_get_host_ip(&target->address, ip, sizeof ip) != 0) return {};
  return ip;
}

void EnetTransport::flush() { enet_host_flush(impl_->host); }

void EnetTransport::disconnect(PeerId peer) {
  ENetPeer* target = impl_->find(peer);
  if (target == nullptr) return;
  if (impl_->isServer) {
    impl_->peers.erase(peer);
    target->data = nullptr;  // from now on its packets and its goodbye are ignored
    enet_peer_disconnect_later(target, 0);
  } else {
    // What is queued goes out once, then the relay is told at once: the client is leaving.
    enet_host_flush(impl_->host);
    enet_peer_disconnect_now(target, 0);
    impl_->server = nullptr;
  }
}

void EnetTransport::disconnectNow(PeerId peer) {
  ENetPeer* target = impl_->find(peer);
  if (target == nullptr || !impl_->isServer) return disconnect(peer);
  impl_->peers.erase(peer);
  target->data = nullptr;
  enet_peer_disconnect_now(target, 0);
}

std::size_t EnetTransport::queuedBytes(PeerId peer) const {
  ENetPeer* target = impl_->find(peer);
  if (target == nullptr) return 0;
  // Sent and waiting for its acknowledgement, plus not sent yet (its window is full).
  std::size_t bytes = target->reliableDataInTransit;
  for (ENetListIterator it = enet_list_begin(&target->outgoingCommands); it != enet_list_end(&target->outgoingCommands);
       it = enet_list_next(it)) {
    const auto* command = reinterpret_cast<const ENetOutgoingCommand*>(it);
    if (command->packet != nullptr) bytes += command->fragmentLength;
  }
  return bytes;
}

void EnetTransport::service(TransportHandler& handler, int waitMs) {
  ENetEvent event;
  // enet_host_service walks every peer slot of the host twice each time it reads the socket;
  // with thousands of peers that walk, not the traffic, is what a wake-up costs. So the
  // socket is read once per service, what that read queued is taken with
  // enet_host_check_events (no walk), and one flush at the end sends it all.
  int got = enet_host_service(impl_->host, &event, static_cast<enet_uint32>(waitMs));
  if (got < 0 && errno == ECONNREFUSED && !impl_->isServer && impl_->server != nullptr && !impl_->serverConnected) {
    enet_peer_reset(impl_->server);
    impl_->server = nullptr;
    impl_->refused = true;
    handler.onDisconnect(kServerPeer);
    return;
  }
  for (int n = 0; got > 0 && n < kMaxEventsPerService; ++n, got = enet_host_check_events(impl_->host, &event)) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (impl_->isServer) {
          PeerId id = impl_->nextId++;
          event.peer->data = tagOf(id);
          enet_peer_timeout(event.peer, 0, kTimeoutMinMs, kTimeoutMaxMs);
          impl_->peers.emplace(id, event.peer);
          handler.onConnect(id);
        } else if (event.peer == impl_->server) {
          impl_->serverConnected = true;
          // Up: from now on a stray error report must not cut a service short.
          const int off = 0;
          setsockopt(impl_->host->socket, IPPROTO_IP, IP_RECVERR, &off, sizeof off);
          handler.onConnect(kServerPeer);
        }
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (impl_->isServer) {
          PeerId id = idOf(event.peer);
          event.peer->data = nullptr;
          if (id != 0 && impl_->peers.erase(id) > 0) handler.onDisconnect(id);
        } else if (event.peer == impl_->server) {
          impl_->server = nullptr;
          handler.onDisconnect(kServerPeer);
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        bool listening = impl_->isServer ? idOf(event.peer) != 0 : event.peer == impl_->server;
        if (listening) {
          PeerId id = impl_->isServer ? idOf(event.peer) : kServerPeer;
          handler.onReceive(id, Bytes(event.packet->data, event.packet->dataLength));
        }
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  if (impl_->server != nullptr && !impl_->serverConnected &&
      std::chrono::steady_clock::now() - impl_->dialedAt > kConnectTimeout) {
    enet_peer_reset(impl_->server);
    impl_->server = nullptr;
    handler.onDisconnect(kServerPeer);
    return;
  }
  if (impl_->isServer) {
    impl_->growSlots();
    impl_->fitSlots(std::chrono::steady_clock::now());
  }
  enet_host_flush(impl_->host);
}

}  // namespace net
