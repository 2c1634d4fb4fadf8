#pragma once
// Several game devices and one relay on the virtual network, stepped together on simulated
// time. Each device has its own link (latency, jitter, loss), its own clock offset and its
// own everything else, as separate phones would.
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "net/Clock.h"
#include "net/Relay.h"
#include "net/VirtualNetwork.h"

namespace salvo::test {

struct SimDevice {
  std::unique_ptr<net::OffsetClock> clock;
  std::unique_ptr<engine::Device> device;
  net::LinkConditions link;
  net::LinkId currentLink = 0;  // the link of its latest connection
  double darkUntil = 0.0;       // relay time until which its network is out
};

class SimWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  explicit SimWorld(std::uint64_t seed = 1);
  ~SimWorld();

  // A new device whose network goes over its own virtual link. `setup` runs inside the
  // device's scope (register templates and scenes there).
  engine::Device& addDevice(const std::string& name, net::LinkConditions link = {}, double clockOffset = 0.0,
                            const std::function<void(engine::Device&)>& setup = {});
  engine::Device& device(std::size_t i) { return *devices_.at(i).device; }
  std::size_t size() const { return devices_.size(); }
  // Removes a device as if the phone were switched off (its link goes quiet).
  void removeDevice(std::size_t i);
  // Device i's network goes out for `seconds`: its connection, and every one it tries to
  // make before the end, hears nothing.
  void blackout(std::size_t i, double seconds);

  // One frame: the network and the relay move in 1 ms ticks, then every device steps once.
  void frame(float dt = kFrame);
  void run(float seconds);
  bool runUntil(const std::function<bool()>& done, float limitSeconds);

  net::VirtualNetwork& network() { return network_; }
  net::Relay& relay() { return *relay_; }
  // Everything the relay logged, debug lines included.
  std::string relayLog() const { return relayLog_.str(); }
  double relayTime() const { return network_.now(); }

 private:
  std::ostringstream relayLog_;
  net::VirtualNetwork network_;
  std::unique_ptr<net::Relay> relay_;
  std::vector<SimDevice> devices_;
};

}  // namespace salvo::test
