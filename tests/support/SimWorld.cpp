/*
 * Runs one relay and several devices on a single simulated clock, so a seeded scenario needs no
 * real waiting. Each device reaches the relay through a dial closure made in addDevice, which
 * notes the link it got so that blackout can silence it. Time moves only in frame, which run and
 * runUntil repeat. A device is known by its position in devices_, and removal keeps the slot so
 * later positions hold.
 */
#include "support/SimWorld.h"

#include <algorithm>

#include "game/shared/PhotonNetwork.h"

#include <spdlog/sinks/ostream_sink.h>

namespace salvo::test {

SimWorld::SimWorld(std::uint64_t seed) : network_(seed) {
  net::RelayOptions options;
  options.seed = seed;
  options.log = std::make_shared<spdlog::logger>("relay", std::make_shared<spdlog::sinks::ostream_sink_st>(relayLog_));
  options.log->set_level(spdlog::level::debug);
  relay_ = std::make_unique<net::Relay>(network_.listen(), network_.clock(), options);
}

SimWorld::~SimWorld() {
  // Devices go before the relay, and both before network_ and relayLog_, which their clocks, dial
  // closures and logger use.
  devices_.clear();
  relay_.reset();
}

engine::Device& SimWorld::addDevice(const std::string& name, net::LinkConditions link, double clockOffset,
                                    const std::function<void(engine::Device&)>& setup) {
  SimDevice d;
  d.clock = std::make_unique<net::OffsetClock>(network_.clock(), clockOffset);
  d.device = std::make_unique<engine::Device>(engine::DeviceOptions{
      .name = name, .seed = std::hash<std::string>{}(name), .frameTime = kFrame, .logLevel = "warn"});
  d.link = link;
  engine::Device& device = *d.device;
  {
    engine::Device::Scope scope(device);
    auto log = std::make_shared<spdlog::logger>(name + "/net");
    log->set_level(spdlog::level::warn);
    // The closure finds its entry by position because devices_ may move its elements as it grows.
    // The entry is added only after setup has run, so setup must not connect: at(index) would
    // throw.
    const std::size_t index = devices_.size();
    auto dial = [this, link, index]() -> std::unique_ptr<net::Transport> {
      auto transport = network_.dial(link);
      SimDevice& self = devices_.at(index);
      self.currentLink = transport->link();
      // A redial during a blackout gets a new link, which must be silenced for what is left: 10 s
      // from time 5, redialled at 8, leaves 7 s.
      if (self.darkUntil > network_.now()) network_.outage(self.currentLink, self.darkUntil - network_.now());
      return transport;
    };
    device.local<game::PhotonNetwork>().configure({.transport = dial, .clock = d.clock.get(), .log = log});
    if (setup) setup(device);
  }
  devices_.push_back(std::move(d));
  return device;
}

void SimWorld::removeDevice(std::size_t i) {
  SimDevice& d = devices_.at(i);
  if (!d.device) return;
  {
    engine::Device::Scope scope(*d.device);
    d.device->local<game::PhotonNetwork>().client().disconnect();
  }
  d.device.reset();
}

void SimWorld::blackout(std::size_t i, double seconds) {
  SimDevice& d = devices_.at(i);
  d.darkUntil = network_.now() + seconds;
  if (d.currentLink != 0) network_.outage(d.currentLink, seconds);
}

void SimWorld::frame(float dt) {
  // A frame of 1/60 s takes 16 ticks of 1 ms and one of about 0.67 ms. The 1e-9 bound keeps a
  // rounding remainder from adding another.
  double left = dt;
  while (left > 1e-9) {
    double tick = std::min(left, 0.001);
    network_.advance(tick);
    relay_->step(0);
    left -= tick;
  }
  for (SimDevice& d : devices_)
    if (d.device) d.device->step(dt);
}

void SimWorld::run(float seconds) {
  // Rounds to the nearest frame, since a quotient just under 60 would otherwise lose one.
  int n = static_cast<int>(seconds / kFrame + 0.5f);
  for (int i = 0; i < n; ++i) frame();
}

bool SimWorld::runUntil(const std::function<bool()>& done, float limitSeconds) {
  for (float t = 0; t < limitSeconds; t += kFrame) {
    if (done()) return true;
    frame();
  }
  // Asks once more, so a condition met by the last frame still counts.
  return done();
}

}  // namespace salvo::test
