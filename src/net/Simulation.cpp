/*
 * Drives a relay and its clients in one thread on the virtual clock, so a run depends on the seed
 * and the calls made rather than on real time. Each frame first moves network and relay together
 * in small ticks, then polls the clients in index order.
 */
#include "net/Simulation.h"

#include <algorithm>

namespace net {

Simulation::Simulation(SimulationOptions options) : options_(std::move(options)), network_(options_.seed) {
  RelayOptions relay = options_.relay;
  // Must precede the move of `relay` into the Relay below.
  if (relay.seed == 0) relay.seed = options_.seed;
  relay_ = std::make_unique<Relay>(network_.listen(), network_.clock(), std::move(relay));
}

Simulation::~Simulation() {
  // Clients first, while the network and the relay they talk to still exist.
  devices_.clear();
  relay_.reset();
}

std::size_t Simulation::addClient(std::string_view appVersion, LinkConditions link, double clockOffset) {
  Device device;
  device.clock = std::make_unique<OffsetClock>(network_.clock(), clockOffset);
  device.client = std::make_unique<Client>(*device.clock, ClientOptions{options_.clientLog});
  std::unique_ptr<VirtualTransport> transport = network_.dial(link);
  // Read the link now: `connect` takes the transport away.
  device.link = transport->link();
  device.client->connect(std::move(transport), appVersion);
  devices_.push_back(std::move(device));
  return devices_.size() - 1;
}

void Simulation::frame(double frame) {
  double left = frame;
  // The tolerance swallows rounding leftovers. A frame of 1/60 s at a 0.001 s tick makes 16 full
  // ticks and one of about 0.00067 s. The tick must be above zero, or this never ends.
  while (left > 1e-12) {
    double tick = std::min(left, options_.relayTick);
    network_.advance(tick);
    relay_->step(0);
    left -= tick;
  }
  for (Device& device : devices_) {
    const std::vector<Event>& events = device.client->poll();
    device.events.insert(device.events.end(), events.begin(), events.end());
  }
}

void Simulation::run(double seconds, double frame) {
  // The small margin prevents an extra frame when the summed `t` lands just short of `seconds`.
  for (double t = 0.0; t < seconds - 1e-9; t += frame) this->frame(frame);
}

bool Simulation::runUntil(const std::function<bool()>& done, double limit, double frame) {
  for (double t = 0.0; t < limit; t += frame) {
    this->frame(frame);
    if (done()) return true;
  }
  return done();
}

}  // namespace net
