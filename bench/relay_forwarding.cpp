// Relay forwarding throughput over loopback UDP, against a bare ENet forwarder measured in
// the same run: one sender, four receivers, plain and secure calls of the size of a course
// change. Prints deliveries per second and the relay's ratio to the bare forwarder.

#include "net/Clock.h"
#include "net/Codec.h"
#include "net/EnetTransport.h"
#include "net/Relay.h"
#include "net/SecureChannel.h"

#include <enet/enet.h>
#include <fmt/core.h>
#include <pthread.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kReceivers = 4;
constexpr double kSeconds = 3.0;
constexpr std::uint64_t kWindow = 2000;  // calls in flight at most

using Steady = std::chrono::steady_clock;

// What a bare forwarder does: every packet from one peer goes to all the others.
class BareForwarder {
 public:
  BareForwarder() {
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = 0;
    host_ = enet_host_create(&address, 16, 1, 0, 0);
    ENetAddress bound{};
    enet_socket_get_address(host_->socket, &bound);
    port_ = bound.port;
    thread_ = std::thread([this] { loop(); });
  }
  ~BareForwarder() {
    stop_ = true;
    thread_.join();
    enet_host_destroy(host_);
  }
  std::uint16_t port() const { return port_; }

 private:
  void loop() {
    std::vector<ENetPeer*> peers;
    while (!stop_) {
      ENetEvent e;
      int timeout = 5;
      while (enet_host_service(host_, &e, static_cast<enet_uint32>(timeout)) > 0) {
        timeout = 0;
        if (e.type == ENET_EVENT_TYPE_CONNECT) peers.push_back(e.peer);
        if (e.type == ENET_EVENT_TYPE_DISCONNECT) std::erase(peers, e.peer);
        if (e.type == ENET_EVENT_TYPE_RECEIVE) {
          ENetPacket* copy = enet_packet_create(e.packet->data, e.packet->dataLength, ENET_PACKET_FLAG_RELIABLE);
          for (ENetPeer* p : peers) {
            if (p != e.peer) enet_peer_send(p, 0, copy);
          }
          if (copy->referenceCount == 0) enet_packet_destroy(copy);
          enet_packet_destroy(e.packet);
        }
      }
      enet_host_flush(host_);
    }
  }

  ENetHost* host_ = nullptr;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A raw client: counts what it receives; speaks the relay protocol when asked.
struct Endpoint {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  bool connected = false;
  std::uint64_t received = 0;
  std::vector<net::Buffer> messages;  // kept only while setting up
  bool keep = true;
  net::KeyPair keys;
  net::SecureChannel secure;

  explicit Endpoint(std::uint16_t port) {
    host = enet_host_create(nullptr, 1, 1, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    peer = enet_host_connect(host, &address, 1, 0);
  }
  ~Endpoint() {
    enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(host);
  }
  void service() {
    ENetEvent e;
    while (enet_host_service(host, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        ++received;
        if (keep) messages.emplace_back(e.packet->data, e.packet->data + e.packet->dataLength);
        enet_packet_destroy(e.packet);
      }
    }
  }
  void sendBytes(net::Bytes bytes) {
    enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  }
  template <class M>
  void send(const M& message) {
    net::Buffer bytes;
    net::encode(message, bytes);
    sendBytes(bytes);
    enet_host_flush(host);
  }
  template <class M>
  bool got() {
    for (const net::Buffer& b : messages) {
      net::RelayMessage m;
      if (net::decode(b, m) && std::holds_alternative<M>(m)) {
        if (auto* w = std::get_if<net::msg::Welcome>(&m)) secure.startAsClient(keys, w->publicKey);
        return true;
      }
    }
    return false;
  }
};

template <class Done>
bool pump(std::vector<std::unique_ptr<Endpoint>>& endpoints, Done done) {
  auto until = Steady::now() + std::chrono::seconds(10);
  while (Steady::now() < until) {
    for (auto& e : endpoints) e->service();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool allOf(std::vector<std::unique_ptr<Endpoint>>& endpoints, bool (Endpoint::*test)()) {
  return std::all_of(endpoints.begin(), endpoints.end(), [test](auto& e) { return ((*e).*test)(); });
}

// Deliveries per second from one sender to kReceivers receivers.
double measure(std::uint16_t port, bool speakProtocol, bool secure) {
  std::vector<std::unique_ptr<Endpoint>> endpoints;
  for (int i = 0; i <= kReceivers; ++i) endpoints.push_back(std::make_unique<Endpoint>(port));
  if (!pump(endpoints, [&] { return std::all_of(endpoints.begin(), endpoints.end(), [](auto& e) { return e->connected; }); })) return 0;

  if (speakProtocol) {
    for (auto& e : endpoints) e->send(net::msg::Hello{net::kProtocolVersion, "bench-forwarding", e->keys.publicKey(), 0.0});
    if (!pump(endpoints, [&] { return allOf(endpoints, &Endpoint::got<net::msg::Welcome>); })) return 0;
    endpoints[0]->send(net::msg::CreateRoom{net::RoomOptions{kReceivers + 1}});
    if (!pump(endpoints, [&] { return endpoints[0]->got<net::msg::JoinedRoom>(); })) return 0;
    for (int i = 1; i <= kReceivers; ++i) {
      endpoints[static_cast<std::size_t>(i)]->send(net::msg::JoinRandomRoom{});
      if (!pump(endpoints, [&] { return endpoints[static_cast<std::size_t>(i)]->got<net::msg::JoinedRoom>(); })) return 0;
    }
  }
  // Let the last "player entered" and the quiet settle before counting.
  auto settled = Steady::now() + std::chrono::milliseconds(200);
  pump(endpoints, [&] { return Steady::now() > settled; });
  for (auto& e : endpoints) {
    e->keep = false;
    e->messages.clear();
    e->received = 0;
  }

  net::Buffer call;
  net::encode(net::msg::Call{7, "startShipRotation", net::Target::others(),
                             net::Args{net::Vec3{1, 2, 3}, net::Quat{0, 0.4F, 0, 0.9F}, net::Vec3{4, 5, 6}, net::Vec3{7, 8, 9}}},
              call);
  net::Buffer sealed;
  Endpoint& sender = *endpoints[0];
  std::uint64_t sent = 0;
  auto start = Steady::now();
  auto end = start + std::chrono::duration<double>(kSeconds);
  while (Steady::now() < end) {
    std::uint64_t slowest = sent;
    for (int i = 1; i <= kReceivers; ++i) slowest = std::min(slowest, endpoints[static_cast<std::size_t>(i)]->received);
    for (int k = 0; k < 64 && sent - slowest < kWindow; ++k, ++sent) {
      if (secure) {
        sealed.assign(1, static_cast<std::uint8_t>(net::MessageType::Sealed));
        sender.secure.seal(call, sealed);
        sender.sendBytes(sealed);
      } else {
        sender.sendBytes(call);
      }
    }
    for (auto& e : endpoints) e->service();
  }
  double seconds = std::chrono::duration<double>(Steady::now() - start).count();
  std::uint64_t delivered = 0;
  for (int i = 1; i <= kReceivers; ++i) delivered += endpoints[static_cast<std::size_t>(i)]->received;
  return static_cast<double>(delivered) / seconds;
}

}  // namespace

int main() {
  enet_initialize();
  double bare = 0.0;
  {
    BareForwarder forwarder;
    bare = measure(forwarder.port(), false, false);
  }

  net::SteadyClock clock;
  net::RelayOptions options;
  options.messagesPerSecond = 1e9;  // the benchmark's sender is no player: no budget
  options.messageBurst = 1e9;
  options.log = std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
  auto transport = net::EnetTransport::listen("127.0.0.1", 0, 64);
  std::uint16_t port = transport->port();
  net::Relay relay(std::move(transport), clock, options);
  std::thread loop([&relay] { relay.run(5); });
  pthread_setname_np(loop.native_handle(), "relay");  // for perf and top
  double plain = measure(port, true, false);
  double secure = measure(port, true, true);
  relay.stop();
  loop.join();

  fmt::print("relay forwarding over loopback: 1 sender, {} receivers, {:.0f} s each, course-change sized calls\n",
             kReceivers, kSeconds);
  fmt::print("  bare ENet forwarder     {:>10.0f} deliveries/s\n", bare);
  fmt::print("  salvo-relay, plain      {:>10.0f} deliveries/s   ratio {:.2f} of bare ENet\n", plain, plain / bare);
  fmt::print("  salvo-relay, secure     {:>10.0f} deliveries/s   ratio {:.2f} of bare ENet\n", secure, secure / bare);
  fmt::print("secure_forwarding_ratio={:.2f} goal>=0.6\n", bare > 0.0 ? secure / bare : 0.0);
  return bare > 0.0 && plain > 0.0 && secure > 0.0 ? 0 : 1;
}
