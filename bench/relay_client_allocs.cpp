// Heap allocations of the networking client in steady state, per frame with calls of
// numbers and vectors: offline, and on the virtual network with the relay in the same
// process (so its allocations count too). The game's frame benchmark needs these at 0.

#include "HeapCounter.h"
#include "net/Client.h"
#include "net/Relay.h"
#include "net/VirtualNetwork.h"

#include <fmt/core.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>
#include <new>


namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFrames = 2000;

// Built afresh for each call, so whatever making the arguments allocates counts against the frame
// too.
net::Args courseChange() {
  return net::Args{net::Vec3{1, 2, 3}, net::Quat{0, 0.4F, 0, 0.9F}, net::Vec3{4, 5, 6}, net::Vec3{7, 8, 9}};
}

// Only the manual clock moves time here, so the 2000 counted frames run as fast as the machine
// allows.
double offline() {
  net::ManualClock clock;
  net::Client client(clock);
  client.startOffline();
  client.createRoom(net::RoomOptions{1});
  net::ViewId ship = client.instantiate("Etruscan", net::Vec3{}, net::Quat{});
  auto frame = [&] {
    clock.advance(kFrame);
    client.call(ship, "startShipRotation", courseChange(), net::Target::all(), true);
    client.call(7, "mapEnd", net::Args{std::int32_t{10}}, net::Target::allViaServer(), true);
    client.poll();
  };
  // These 100 frames let containers grow to their working size before the counter is first read.
  for (int i = 0; i < 100; ++i) frame();
  std::size_t before = bench::operatorNews();
  for (int i = 0; i < kFrames; ++i) frame();
  // One allocation in every frame gives 1.000; a single one in the whole run gives 1 / 2000 =
  // 0.0005.
  return static_cast<double>(bench::operatorNews() - before) / kFrames;
}

double online() {
  auto quiet = std::make_shared<spdlog::logger>("bench", std::make_shared<spdlog::sinks::null_sink_mt>());
  // Declared first so that it is destroyed last: the relay and both clients work on its clock and
  // links.
  net::VirtualNetwork network(3);
  net::RelayOptions options;
  options.log = quiet;
  net::Relay relay(network.listen(), network.clock(), options);
  net::Client a(network.clock(), net::ClientOptions{quiet});
  net::Client b(network.clock(), net::ClientOptions{quiet});
  net::LinkConditions link{0.05, 0.01, 0.0};
  a.connect(network.dial(link), "bench");
  b.connect(network.dial(link), "bench");
  auto step = [&] {
    // The relay steps 16 times a frame, about every 1.04 ms of virtual time, while the clients
    // poll once, after the last tick.
    for (int tick = 0; tick < 16; ++tick) {
      network.advance(kFrame / 16);
      relay.step(0);
    }
    a.poll();
    b.poll();
  };
  // Each wait ends after 60 steps, one second of virtual time, so a connection that never
  // completes cannot hang the run.
  for (int i = 0; i < 60 && !(a.inLobby() && b.inLobby()); ++i) step();
  a.createRoom(net::RoomOptions{2});
  // The room has to exist before the other client asks for a random one to join.
  for (int i = 0; i < 60 && !a.inRoom(); ++i) step();
  b.joinRandomRoom();
  for (int i = 0; i < 60 && !b.inRoom(); ++i) step();
  net::ViewId ship = a.instantiate("Etruscan", net::Vec3{}, net::Quat{});
  // Each client sends one call a frame, so traffic enters the relay from both links.
  auto frame = [&] {
    a.call(ship, "startShipRotation", courseChange(), net::Target::all(), true);
    b.call(7, "ApplyDamage", net::Args{25, 2001}, net::Target::allViaServer(), false);
    step();
  };
  for (int i = 0; i < 600; ++i) frame();  // past the quick pings, buffers at their size
  std::size_t before = bench::operatorNews();
  for (int i = 0; i < kFrames; ++i) frame();
  return static_cast<double>(bench::operatorNews() - before) / kFrames;
}

}  // namespace

int main() {
  double off = offline();
  double on = online();
  fmt::print("client heap allocations in steady state (calls of numbers and vectors)\n");
  fmt::print("  offline, 2 calls a frame                              {:.3f} per frame\n", off);
  fmt::print("  virtual network, 2 clients + relay, 2 calls a frame   {:.3f} per frame\n", on);
  fmt::print("  ({} allocations in all, nearly all while setting up; the goal in steady state is 0)\n",
             bench::operatorNews());
  // The figures are only printed: the exit code is 0 whatever they are.
  return 0;
}
