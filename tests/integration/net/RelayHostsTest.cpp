// The real relay process on two hosts: rooms on both, clients sent between them, places
// held for those on their way.

#include "integration/net/RelayProcess.h"
#include "net/EnetTransport.h"
#include "sim/net/EventHelpers.h"
#include "sim/net/RawPeer.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>

namespace net {
namespace {

using testing::callsNamed;
using testing::eventsOf;
using testing::hasEvent;
using testing::LoopbackDevices;
using testing::RawPeer;
using testing::RelayProcess;

constexpr ViewId kMatchController = 7;
const std::string kVersion = "FreeForAll2.2";

// A client whose debug log the test reads: it says when it is sent to another host.
struct LoggedClient {
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  std::shared_ptr<spdlog::logger> log = [this] {
    auto logger = std::make_shared<spdlog::logger>("client", sink);
    logger->set_level(spdlog::level::debug);
    return logger;
  }();
  std::size_t redirects() const {
    auto lines = sink->last_formatted();
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("going there") != l.npos; }));
  }
};

TEST(RelayHosts, RoomsOnBothHostsCarryCallsAndTakeNoMorePlayersThanTheirSize) {
  RelayProcess relay({"--hosts", "2"});
  ASSERT_NE(relay.port(), 0);
  LoopbackDevices devices;
  LoggedClient logB, logC;
  std::size_t a = devices.add(relay.address(), kVersion);
  std::size_t b = devices.add(relay.address(), kVersion, ClientOptions{logB.log});
  std::size_t c = devices.add(relay.address(), kVersion, ClientOptions{logC.log});
  std::size_t d = devices.add(relay.address(), kVersion);
  std::size_t e = devices.add(relay.address(), kVersion);
  const std::vector<std::size_t> all = {a, b, c, d, e};
  ASSERT_TRUE(devices.waitUntil([&] {
    return std::all_of(all.begin(), all.end(), [&](std::size_t i) { return devices[i].inLobby(); });
  }));

  // The first room stays on the host everyone reached; the second goes to the other one.
  ASSERT_TRUE(devices[a].createRoom(RoomOptions{10}));
  ASSERT_TRUE(devices.waitUntil([&] { return devices[a].inRoom(); }));
  ASSERT_TRUE(devices[a].setRoomOpen(false));  // from now on random joins find only the second room
  ASSERT_TRUE(devices[b].createRoom(RoomOptions{3}));
  ASSERT_TRUE(devices.waitUntil([&] { return devices[b].inRoom(); }));
  EXPECT_EQ(logB.redirects(), 1U);
  EXPECT_TRUE(devices[b].isMasterClient());
  ViewId ship = devices[b].instantiate("Etruscan", Vec3{0, -100, 0}, Quat{});

  // A random join reaches it through its host: the room as it is, and one "joined room".
  devices.clearEvents(c);
  devices[c].joinRandomRoom();
  ASSERT_TRUE(devices.waitUntil([&] { return devices[c].inRoom() && devices[c].findView(ship) != nullptr; }));
  EXPECT_EQ(logC.redirects(), 1U);
  EXPECT_EQ(devices[c].players(), (std::vector<ActorId>{1, 2}));
  EXPECT_EQ(eventsOf<event::JoinedRoom>(devices.events(c)).size(), 1U);
  EXPECT_FALSE(hasEvent<event::JoinedLobby>(devices.events(c)));
  EXPECT_FALSE(hasEvent<event::Reconnecting>(devices.events(c)));
  EXPECT_TRUE(devices[c].isConnected());

  // Secure and plain calls both ways, stamped with the true sender and the relay's time.
  devices[c].call(kMatchController, "sendChatMsg", Args{std::string("c"), std::string("hi")}, Target::others(), true);
  devices[b].call(ship, "startShipRotation", Args{0.5F}, Target::all(), false);
  ASSERT_TRUE(devices.waitUntil([&] {
    return !callsNamed(devices.events(b), "sendChatMsg").empty() && !callsNamed(devices.events(c), "startShipRotation").empty();
  }));
  EXPECT_EQ(callsNamed(devices.events(b), "sendChatMsg")[0].sender, 2);
  auto turn = callsNamed(devices.events(c), "startShipRotation")[0];
  EXPECT_EQ(turn.sender, 1);
  EXPECT_LT(std::abs(devices[c].serverTime() - turn.serverTime), 1.0) << "the estimate carried over to the room's host";

  // One place left and two ask for it at once: one gets in, the other hears "join failed"
  // and stays connected.
  devices.clearEvents(d);
  devices.clearEvents(e);
  devices[d].joinRandomRoom();
  devices[e].joinRandomRoom();
  ASSERT_TRUE(devices.waitUntil([&] {
    auto settled = [&](std::size_t i) { return devices[i].inRoom() || hasEvent<event::JoinRandomFailed>(devices.events(i)); };
    return settled(d) && settled(e);
  }));
  EXPECT_NE(devices[d].inRoom(), devices[e].inRoom());
  std::size_t left = devices[d].inRoom() ? e : d;
  EXPECT_TRUE(devices[left].inLobby());
  ASSERT_TRUE(devices.waitUntil([&] { return devices[b].players().size() == 3; }));

  // Back in the lobby of the second host, a new room goes to the first (the less loaded).
  ASSERT_TRUE(devices[b].setRoomOpen(false));  // the place the leaver frees is not to be found
  devices[c].leaveRoom();
  ASSERT_TRUE(devices.waitUntil([&] { return devices[c].inLobby(); }));
  ASSERT_TRUE(devices[c].createRoom(RoomOptions{10}));
  ASSERT_TRUE(devices.waitUntil([&] { return devices[c].inRoom(); }));
  EXPECT_EQ(logC.redirects(), 2U);
  EXPECT_EQ(devices[c].players(), (std::vector<ActorId>{1}));
  // Whoever is left over finds that room: the only open one.
  devices[left].joinRandomRoom();
  ASSERT_TRUE(devices.waitUntil([&] { return devices[left].inRoom() && devices[c].players().size() == 2; }));
  EXPECT_TRUE(relay.running());
}

// A connection the test can drop from the client's side at any moment, as a network would.
class DroppableTransport final : public Transport {
 public:
  DroppableTransport(std::unique_ptr<Transport> inner, std::shared_ptr<bool> dropped)
      : inner_(std::move(inner)), dropped_(std::move(dropped)) {}
  bool send(PeerId peer, Bytes packet) override { return !*dropped_ && inner_->send(peer, packet); }
  void flush() override { inner_->flush(); }
  void disconnect(PeerId peer) override { inner_->disconnect(peer); }
  void service(TransportHandler& handler, int waitMs) override {
    if (!*dropped_) return inner_->service(handler, waitMs);
    if (told_) return;
    told_ = true;
    inner_->disconnect(kServerPeer);
    handler.onDisconnect(kServerPeer);
  }
  bool refused() const override { return inner_->refused(); }

 private:
  std::unique_ptr<Transport> inner_;
  std::shared_ptr<bool> dropped_;
  bool told_ = false;
};

TEST(RelayHosts, ALostConnectionGetsBackIntoItsRoomOnTheOtherHost) {
  RelayProcess relay({"--hosts", "2"});
  ASSERT_NE(relay.port(), 0);
  LoopbackDevices devices;
  std::size_t a = devices.add(relay.address(), kVersion);
  std::size_t b = devices.add(relay.address(), kVersion);
  ASSERT_TRUE(devices.waitUntil([&] { return devices[a].inLobby() && devices[b].inLobby(); }));
  ASSERT_TRUE(devices[a].createRoom(RoomOptions{10, false}));  // closed: joins find only the next
  ASSERT_TRUE(devices.waitUntil([&] { return devices[a].inRoom(); }));
  ASSERT_TRUE(devices[b].createRoom(RoomOptions{10}));          // on the second host
  ASSERT_TRUE(devices.waitUntil([&] { return devices[b].inRoom(); }));

  // The guest's every connection, by the port it was dialled for (0: the relay's address).
  SteadyClock clock;
  std::vector<std::uint16_t> dialled;
  std::shared_ptr<bool> drop;
  Client guest(clock, ClientOptions{nullptr, {}, {}, ReconnectPolicy{}});
  ASSERT_TRUE(guest.connect(Dialer([&](std::uint16_t port) -> std::unique_ptr<Transport> {
                              auto inner = EnetTransport::dial(port == 0 ? relay.address() : withPort(relay.address(), port));
                              if (inner == nullptr) return nullptr;
                              dialled.push_back(port);
                              drop = std::make_shared<bool>(false);
                              return std::make_unique<DroppableTransport>(std::move(inner), drop);
                            }),
                            kVersion));
  std::vector<Event> events;
  auto until = [&](const std::function<bool()>& done) {
    return devices.waitUntil([&] {
      const std::vector<Event>& polled = guest.poll();
      events.insert(events.end(), polled.begin(), polled.end());
      return done();
    });
  };
  ASSERT_TRUE(until([&] { return guest.inLobby(); }));
  guest.joinRandomRoom();
  ASSERT_TRUE(until([&] { return guest.inRoom(); }));
  const RoomId room = guest.roomId();
  EXPECT_EQ(room, devices[b].roomId());
  ASSERT_EQ(dialled.size(), 2U);
  EXPECT_NE(dialled[1], 0) << "the room's host is another port";

  // The connection drops: back through the first host, which sends it on to the room's.
  events.clear();
  *drop = true;
  ASSERT_TRUE(until([&] { return guest.inRoom() && devices[b].players().size() == 2 && !events.empty(); }));
  EXPECT_EQ(guest.roomId(), room);
  EXPECT_TRUE(hasEvent<event::Reconnecting>(events));
  auto joined = eventsOf<event::JoinedRoom>(events);
  ASSERT_EQ(joined.size(), 1U);
  EXPECT_TRUE(joined[0].rejoined);
  EXPECT_FALSE(hasEvent<event::JoinedLobby>(events));
  EXPECT_EQ(dialled, (std::vector<std::uint16_t>{0, dialled[1], 0, dialled[1]}));
}

TEST(RelayHosts, AHelloWithATicketNobodyIssuedGetsALobbyAndNoRoom) {
  RelayProcess relay({"--hosts", "2"});
  ASSERT_NE(relay.port(), 0);
  LoopbackDevices devices;
  std::size_t a = devices.add(relay.address(), kVersion);
  ASSERT_TRUE(devices.waitUntil([&] { return devices[a].inLobby(); }));
  ASSERT_TRUE(devices[a].createRoom(RoomOptions{10}));
  ASSERT_TRUE(devices.waitUntil([&] { return devices[a].inRoom(); }));

  RawPeer raw(EnetTransport::dial(relay.address()));
  auto pump = [&](const std::function<bool()>& done) {
    return devices.waitUntil([&] {
      raw.pump();
      return done();
    });
  };
  ASSERT_TRUE(pump([&] { return raw.connected(); }));
  raw.hello(kVersion, Ticket{1, 2, 3, 4});
  ASSERT_TRUE(pump([&] { return !raw.received<msg::JoinRandomFailed>().empty(); }));
  EXPECT_TRUE(raw.welcomed());
  EXPECT_TRUE(raw.received<msg::JoinedRoom>().empty());
  // An honest join from there works.
  raw.send(msg::JoinRandomRoom{});
  ASSERT_TRUE(pump([&] { return raw.actor() == 2; }));
  ASSERT_TRUE(devices.waitUntil([&] { return devices[a].players().size() == 2; }));
}

}  // namespace
}  // namespace net
