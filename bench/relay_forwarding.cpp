// Relay forwarding throughput over loopback UDP, against a bare ENet forwarder measured in
// the same run: one sender, four receivers, plain and secure calls of the size of a course
// change. Prints deliveries per second and the relay's ratio to the bare forwarder.
//
// One short run of each says more about the machine's moment than about the relay (the
// figures swung by a factor of three between runs of one binary), so the three forwarders
// take turns, several rounds of each, and each figure is the median of its rounds; the
// ratio is taken from the medians. `--rounds N` and `--seconds S` (per round) change the
// method, not the work; `--trace` prints the peers' state and the forwarding thread's
// scheduling every quarter second.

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

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kReceivers = 4;
constexpr std::uint64_t kWindow = 2000;  // calls in flight at most

struct Method {
  int rounds = 5;
  double seconds = 1.5;  // per round and forwarder
  bool trace = false;
};
Method method;

using Steady = std::chrono::steady_clock;

// The thread that forwards (the bare forwarder's or the relay's), for --trace.
std::atomic<long> forwardingThread{0};
long currentThread() { return static_cast<long>(syscall(SYS_gettid)); }

// CPU time on and waiting for a core, in ns, from /proc/<tid>/schedstat.
std::pair<std::uint64_t, std::uint64_t> schedstat(long tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/schedstat");
  std::uint64_t run = 0;
  std::uint64_t wait = 0;
  in >> run >> wait;
  return {run, wait};
}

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
    forwardingThread = currentThread();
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
  std::uint64_t received = 0;  // deliveries
  // Bytes a delivery takes in a room-sealed batch; 0 to count every packet as one delivery.
  // Every delivery of a run is the same call, stamped, so a batch's ciphertext holds
  // exactly its size over this many; counting that way costs the receivers nothing more.
  std::size_t batchedDeliveryBytes = 0;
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
        received += deliveriesIn(net::Bytes(e.packet->data, e.packet->dataLength));
        if (keep) messages.emplace_back(e.packet->data, e.packet->data + e.packet->dataLength);
        enet_packet_destroy(e.packet);
      }
    }
  }
  std::uint64_t deliveriesIn(net::Bytes packet) const {
    net::MessageType type{};
    if (batchedDeliveryBytes == 0 || !net::peekType(packet, type) || type != net::MessageType::RoomSealed) return 1;
    net::RelayMessage m;
    if (!net::decode(packet, m)) return 1;
    return std::get<net::msg::RoomSealed>(m).sealed.size() / batchedDeliveryBytes;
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

std::size_t queued(const ENetPeer* peer) {
  std::size_t n = 0;
  for (auto* it = peer->outgoingCommands.sentinel.next; it != &peer->outgoingCommands.sentinel; it = it->next) ++n;
  return n;
}

// The sender's connection (its window to the forwarder), the receivers' round trips and the
// forwarding thread's share of a core and its wait for one since the last line.
struct TraceState {
  std::pair<std::uint64_t, std::uint64_t> forwarder;
  std::pair<std::uint64_t, std::uint64_t> endpoints;
  std::uint64_t delivered = 0;
  double at = 0.0;
};

void traceLine(double at, const std::vector<std::unique_ptr<Endpoint>>& endpoints, TraceState& last) {
  const ENetPeer* s = endpoints[0]->peer;
  std::uint64_t delivered = 0;
  for (std::size_t i = 1; i < endpoints.size(); ++i) delivered += endpoints[i]->received;
  std::string rtts;
  for (std::size_t i = 1; i < endpoints.size(); ++i) rtts += fmt::format(" {}", endpoints[i]->peer->roundTripTime);
  auto forwarder = schedstat(forwardingThread);
  auto mine = schedstat(currentThread());
  double span = (at - last.at) * 1e9;
  auto share = [span](std::uint64_t now, std::uint64_t before) { return 100.0 * static_cast<double>(now - before) / span; };
  fmt::print("    {:5.2f} s  {:>5.0f} k/s  sender: rtt {:>2} ms throttle {:>2}/32 in transit {:>5} B queued {:>4}  "
             "receivers' rtt{}  forwarder: on a core {:>3.0f} %, waiting {:>2.0f} %  endpoints: {:>3.0f} %, {:>2.0f} %\n",
             at, static_cast<double>(delivered - last.delivered) / (span * 1e-9) / 1e3, s->roundTripTime,
             s->packetThrottle, s->reliableDataInTransit, queued(s), rtts, share(forwarder.first, last.forwarder.first),
             share(forwarder.second, last.forwarder.second), share(mine.first, last.endpoints.first),
             share(mine.second, last.endpoints.second));
  last = {forwarder, mine, delivered, at};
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
  net::Buffer stamped;
  net::encode(net::msg::CallDelivered{7, "startShipRotation", 1, 0.0,
                                      net::Args{net::Vec3{1, 2, 3}, net::Quat{0, 0.4F, 0, 0.9F}, net::Vec3{4, 5, 6},
                                                net::Vec3{7, 8, 9}}},
              stamped);
  for (auto& e : endpoints) {
    e->keep = false;
    e->messages.clear();
    e->received = 0;
    e->batchedDeliveryBytes = secure ? net::deliveryBytes(stamped) : 0;
  }

  net::Buffer call;
  net::encode(net::msg::Call{7, "startShipRotation", net::Target::others(),
                             net::Args{net::Vec3{1, 2, 3}, net::Quat{0, 0.4F, 0, 0.9F}, net::Vec3{4, 5, 6}, net::Vec3{7, 8, 9}}},
              call);
  net::Buffer sealed;
  Endpoint& sender = *endpoints[0];
  std::uint64_t sent = 0;
  auto start = Steady::now();
  auto end = start + std::chrono::duration<double>(method.seconds);
  TraceState last{schedstat(forwardingThread), schedstat(currentThread()), 0, 0.0};
  double nextTrace = 0.25;
  while (Steady::now() < end) {
    if (method.trace) {
      double at = std::chrono::duration<double>(Steady::now() - start).count();
      if (at >= nextTrace) {
        traceLine(at, endpoints, last);
        nextTrace += 0.25;
      }
    }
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
  for (int i = 1; i <= kReceivers; ++i) {
    const std::uint64_t got = endpoints[static_cast<std::size_t>(i)]->received;
    if (got > sent) return 0;  // counted wrong: no figure rather than a false one
    delivered += got;
  }
  return static_cast<double>(delivered) / seconds;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n == 0 ? 0.0 : n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

struct Figure {
  std::vector<double> rounds;
  double median() const { return ::median(rounds); }
  double low() const { return rounds.empty() ? 0.0 : *std::min_element(rounds.begin(), rounds.end()); }
  double high() const { return rounds.empty() ? 0.0 : *std::max_element(rounds.begin(), rounds.end()); }
};

bool parse(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--trace") {
      method.trace = true;
    } else if (a == "--rounds" && i + 1 < argc) {
      method.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--seconds" && i + 1 < argc) {
      method.seconds = std::max(0.1, std::atof(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_relay_forwarding [--rounds N] [--seconds S] [--trace]\n");
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!parse(argc, argv)) return 2;
  enet_initialize();
  BareForwarder forwarder;

  net::SteadyClock clock;
  net::RelayOptions options;
  options.messagesPerSecond = 1e9;  // the benchmark's sender is no player: no budget
  options.messageBurst = 1e9;
  options.log = std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
  auto transport = net::EnetTransport::listen("127.0.0.1", 0, 64);
  std::uint16_t port = transport->port();
  net::Relay relay(std::move(transport), clock, options);
  std::atomic<long> relayThread{0};
  std::thread loop([&relay, &relayThread] {
    relayThread = currentThread();
    relay.run(5);
  });
  pthread_setname_np(loop.native_handle(), "relay");  // for perf and top
  while (relayThread == 0 || forwardingThread == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const long bareThread = forwardingThread;

  // In turns, so that each forwarder sees the machine's good and bad moments alike.
  Figure bare;
  Figure plain;
  Figure secure;
  for (int round = 0; round < method.rounds; ++round) {
    auto run = [&](const char* what, Figure& figure, long thread, std::uint16_t at, bool protocol, bool sealed) {
      forwardingThread = thread;
      if (method.trace) fmt::print("  round {} {}\n", round + 1, what);
      figure.rounds.push_back(measure(at, protocol, sealed));
    };
    run("bare", bare, bareThread, forwarder.port(), false, false);
    run("plain", plain, relayThread, port, true, false);
    run("secure", secure, relayThread, port, true, true);
  }
  relay.stop();
  loop.join();

  auto line = [&](const char* what, const Figure& f, bool ratio) {
    std::string r = ratio ? fmt::format("   ratio {:.2f} of bare ENet", f.median() / bare.median()) : std::string();
    fmt::print("  {:<22}{:>10.0f} deliveries/s (rounds {:.0f} to {:.0f}){}\n", what, f.median(), f.low(), f.high(), r);
  };
  fmt::print("relay forwarding over loopback: 1 sender, {} receivers, course-change sized calls; {} rounds of {:.1f} s "
             "each, in turns; medians\n",
             kReceivers, method.rounds, method.seconds);
  line("bare ENet forwarder", bare, false);
  line("salvo-relay, plain", plain, true);
  line("salvo-relay, secure", secure, true);
  std::vector<double> ratios;
  for (std::size_t i = 0; i < secure.rounds.size(); ++i) ratios.push_back(secure.rounds[i] / bare.rounds[i]);
  fmt::print("  secure over bare, round by round: {:.2f} to {:.2f}\n", *std::min_element(ratios.begin(), ratios.end()),
             *std::max_element(ratios.begin(), ratios.end()));
  const double b = bare.median();
  fmt::print("secure_forwarding_ratio={:.2f} goal>=0.6\n", b > 0.0 ? secure.median() / b : 0.0);
  return b > 0.0 && plain.low() > 0.0 && secure.low() > 0.0 ? 0 : 1;
}
