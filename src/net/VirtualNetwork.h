#pragma once
// An in-process network for tests and bots: one relay endpoint and any number of client
// endpoints, each client linked to the relay with its own latency, jitter and loss, all on
// simulated time. The same relay and client code runs over it as over ENet.
//
// Each link carries one reliable ordered channel, as ENet's does: a lost transmission is
// sent again after the resend timeout, and everything behind it on that link waits for it.
// Everything random comes from one seeded generator, so a run is repeatable.
//
// The network must outlive every transport it hands out.

#include "net/Clock.h"
#include "net/Transport.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

namespace net {

struct LinkConditions {
  double latency = 0.0;      // one way, seconds
  double jitter = 0.0;       // each packet's delay varies uniformly within +- jitter
  double loss = 0.0;         // chance that one transmission is lost, below 1
  double resendAfter = 0.0;  // a lost packet's resend timeout; 0: 2 x (latency + jitter) + 10 ms
};

using LinkId = std::uint32_t;  // also the relay's PeerId of that client

class VirtualNetwork;

class VirtualTransport final : public Transport {
 public:
  ~VirtualTransport() override;
  VirtualTransport(const VirtualTransport&) = delete;
  VirtualTransport& operator=(const VirtualTransport&) = delete;

  // The link of a client endpoint; 0 for the relay's endpoint.
  LinkId link() const { return link_; }

  bool send(PeerId peer, Bytes packet) override;
  void disconnect(PeerId peer) override;
  void service(TransportHandler& handler, int waitMs) override;

 private:
  friend class VirtualNetwork;
  VirtualTransport(VirtualNetwork& network, LinkId link) : network_(network), link_(link) {}
  VirtualNetwork& network_;
  LinkId link_;
};

class VirtualNetwork {
 public:
  // Seen for every data packet as it is sent: its link, its direction and its bytes.
  using Tap = std::function<void(LinkId link, bool toRelay, Bytes packet)>;

  // How long after a link is cut both ends learn that it is gone (as ENet's time-out).
  static constexpr double kCutNoticeSeconds = 3.0;

  explicit VirtualNetwork(std::uint64_t seed = 1);
  ~VirtualNetwork();
  VirtualNetwork(const VirtualNetwork&) = delete;
  VirtualNetwork& operator=(const VirtualNetwork&) = delete;

  ManualClock& clock() { return clock_; }
  double now() const { return clock_.now(); }

  // The relay's endpoint; there is one per network.
  std::unique_ptr<VirtualTransport> listen();
  // A new client endpoint; its connection to the relay is under way.
  std::unique_ptr<VirtualTransport> dial(LinkConditions conditions = {});

  void setConditions(LinkId link, LinkConditions conditions);
  // Drops everything on the link from now on; both ends hear of it kCutNoticeSeconds later.
  void cut(LinkId link);
  // Drops everything on the link for `seconds`. From kCutNoticeSeconds on, that ends the
  // connection as a cut does; a shorter outage only holds packets back until it is over,
  // as the reliable channel's resends would.
  void outage(LinkId link, double seconds);
  void setTap(Tap tap) { tap_ = std::move(tap); }

  // Moves simulated time forward and hands every packet that has arrived to its endpoint
  // (its handler sees it at the endpoint's next service).
  void advance(double dt);

  std::size_t packetsInFlight() const { return queue_.size(); }

 private:
  friend class VirtualTransport;

  enum class Kind : std::uint8_t { Open, Accept, Data, Close };
  static constexpr std::size_t kRelay = 0;   // direction index: towards the relay
  static constexpr std::size_t kClient = 1;  // direction index: towards the client

  // Each end has hung up (closed the link itself) or seen the other end close it.
  struct Link {
    LinkConditions conditions;
    bool cut = false;
    double heldUntil = 0.0;  // a short outage
    bool clientAccepted = false;
    bool clientHungUp = false;
    bool clientSawClose = false;
    bool relayAccepted = false;
    bool relayHungUp = false;
    bool relaySawClose = false;
    std::array<double, 2> lastArrival{};

    bool relayOpen() const { return relayAccepted && !relayHungUp && !relaySawClose; }
    bool clientOpen() const { return !clientHungUp && !clientSawClose; }
  };
  struct InFlight {
    double at = 0.0;
    std::uint64_t order = 0;
    LinkId link = 0;
    std::uint8_t direction = 0;
    Kind kind = Kind::Data;
    std::uint32_t buffer = 0;
  };
  struct Later {
    bool operator()(const InFlight& a, const InFlight& b) const {
      return a.at != b.at ? a.at > b.at : a.order > b.order;
    }
  };
  struct Arrival {
    Kind kind = Kind::Data;
    LinkId link = 0;
    std::uint32_t buffer = 0;
  };
  struct Endpoint {
    std::vector<Arrival> inbox;
    std::vector<Arrival> draining;
  };

  void post(LinkId link, std::size_t direction, Kind kind, Bytes packet = {});
  void push(double at, LinkId link, std::size_t direction, Kind kind, std::uint32_t buffer);
  double delay(const LinkConditions& c);
  double uniform();
  std::uint32_t takeBuffer(Bytes packet);
  void releaseBuffer(std::uint32_t index);
  void deliver(const InFlight& packet);
  void deliverToRelay(Link& link, const InFlight& packet);
  void deliverToClient(Link& link, const InFlight& packet);
  void closeEndpoint(LinkId endpoint);
  bool sendFrom(LinkId endpoint, PeerId peer, Bytes packet);
  void disconnectFrom(LinkId endpoint, PeerId peer);
  void serviceEndpoint(LinkId endpoint, TransportHandler& handler);

  ManualClock clock_;
  std::uint64_t random_;
  std::uint64_t order_ = 0;
  LinkId nextLink_ = 1;
  bool listening_ = false;
  std::unordered_map<LinkId, Link> links_;  // kept for the network's life: small, and never ambiguous
  std::unordered_map<LinkId, Endpoint> endpoints_;  // 0 is the relay's
  std::priority_queue<InFlight, std::vector<InFlight>, Later> queue_;
  std::vector<Buffer> buffers_;
  std::vector<std::uint32_t> freeBuffers_;
  Tap tap_;
};

}  // namespace net
