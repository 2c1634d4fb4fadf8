#pragma once
// A relay and any number of clients on one virtual network, on simulated time: what sim
// tests and bots drive. Each client has its own link (latency, jitter, loss) and its own
// clock (shifted by an offset, as a real device's would be).
//
// Time moves in frames: within a frame the network and the relay's loop move in small
// ticks, as a relay that is always listening would; at the end of the frame every client
// polls once, as a game does, and its events are kept for the test to read.

#include "net/Client.h"
#include "net/Relay.h"
#include "net/VirtualNetwork.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace net {

struct SimulationOptions {
  std::uint64_t seed = 1;
  RelayOptions relay;        // its seed, when 0, follows `seed`
  double relayTick = 0.001;  // seconds between two turns of the relay's loop
  std::shared_ptr<spdlog::logger> clientLog;
};

class Simulation {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit Simulation(SimulationOptions options = {});
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  VirtualNetwork& network() { return network_; }
  Relay& relay() { return *relay_; }
  // The relay's clock.
  double now() const { return network_.now(); }

  // A new client on its own link, already connecting with `appVersion`. Returns its index.
  std::size_t addClient(std::string_view appVersion, LinkConditions link = {}, double clockOffset = 0.0);
  std::size_t clients() const { return devices_.size(); }
  Client& client(std::size_t i) { return *devices_.at(i).client; }
  LinkId link(std::size_t i) const { return devices_.at(i).link; }
  // Every event client i reported since the last clearEvents(i).
  const std::vector<Event>& events(std::size_t i) const { return devices_.at(i).events; }
  void clearEvents(std::size_t i) { devices_.at(i).events.clear(); }

  // One frame: network and relay move by `frame`, then every client polls.
  void frame(double frame = kFrame);
  void run(double seconds, double frame = kFrame);
  // Frames until `done` holds (checked after each) or `limit` seconds pass; `done`'s result.
  bool runUntil(const std::function<bool()>& done, double limit = 10.0, double frame = kFrame);

 private:
  struct Device {
    std::unique_ptr<OffsetClock> clock;
    std::unique_ptr<Client> client;
    LinkId link = 0;
    std::vector<Event> events;
  };

  SimulationOptions options_;
  VirtualNetwork network_;
  std::unique_ptr<Relay> relay_;
  std::vector<Device> devices_;
};

}  // namespace net
