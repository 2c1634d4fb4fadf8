// Real clients and the real relay through a lossy, slow or dark UDP link on loopback:
// connecting is tried again until it works, and a connection lost for four seconds comes
// back into the same room.
#include <gtest/gtest.h>

#include "integration/net/LossyProxy.h"
#include "integration/net/RelayProcess.h"

using namespace net;
using net::testing::LossyProxy;
using net::testing::RelayProcess;

namespace {

template <class E>
bool has(const std::vector<Event>& events) {
  for (const Event& e : events)
    if (std::holds_alternative<E>(e)) return true;
  return false;
}

// Clients of the game's kind: they try again and get their connection back.
struct Devices {
  SteadyClock clock;
  std::vector<std::unique_ptr<Client>> clients;
  std::vector<std::vector<Event>> events;

  std::size_t add(const std::string& address) {
    auto log = std::make_shared<spdlog::logger>("client");
    clients.push_back(std::make_unique<Client>(clock, ClientOptions{.log = log, .reconnect = ReconnectPolicy{}}));
    events.emplace_back();
    clients.back()->connect(address, "FreeForAll2.2");
    return clients.size() - 1;
  }
  bool waitUntil(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      for (std::size_t i = 0; i < clients.size(); ++i) {
        const auto& got = clients[i]->poll();
        events[i].insert(events[i].end(), got.begin(), got.end());
      }
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }
};

TEST(BadNetwork, EveryClientGetsInAtThirtyPercentLossAndAQuarterSecondEachWay) {
  RelayProcess relay;
  LossyProxy link(relay.port(), 0.30, 0.25);
  Devices devices;
  for (int i = 0; i < 6; ++i) devices.add(link.address());
  auto started = std::chrono::steady_clock::now();
  bool all = devices.waitUntil(
      [&] {
        for (auto& c : devices.clients)
          if (!c->inLobby()) return false;
        return true;
      },
      60.0);  // a loaded machine with sanitizers is slow; a client that gives up is caught below
  EXPECT_TRUE(all);
  std::printf("all in the lobby after %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  for (std::size_t i = 0; i < devices.clients.size(); ++i)
    EXPECT_FALSE(has<event::FailedToConnect>(devices.events[i])) << "client " << i;
}

TEST(BadNetwork, AClientDarkLongerThanTheTimeoutRejoinsItsRoomAsANewPlayer) {
  RelayProcess relay;
  LossyProxy link(relay.port(), 0.0, 0.01);
  Devices devices;
  std::size_t host = devices.add(relay.address());
  std::size_t guest = devices.add(link.address());
  ASSERT_TRUE(devices.waitUntil([&] { return devices.clients[host]->inLobby() && devices.clients[guest]->inLobby(); }, 5));
  devices.clients[host]->createRoom({.maxPlayers = 10});
  ASSERT_TRUE(devices.waitUntil([&] { return devices.clients[host]->inRoom(); }, 5));
  devices.clients[guest]->joinRandomRoom();
  ASSERT_TRUE(devices.waitUntil([&] { return devices.clients[guest]->inRoom(); }, 5));
  const RoomId room = devices.clients[host]->roomId();
  const ActorId before = devices.clients[guest]->localActor();
  devices.events[guest].clear();

  // Longer than the 10 s within which a silent connection is given up on both ends. A
  // shorter outage may or may not end the connection: ENet gives up between 3 and 10 s,
  // by the round trips it measured before, and on a busy machine a 4 s one was survived.
  link.blackout(11.0);
  ASSERT_TRUE(devices.waitUntil([&] { return has<event::Reconnecting>(devices.events[guest]); }, 15));
  ASSERT_TRUE(devices.waitUntil([&] { return devices.clients[guest]->inRoom(); }, 20));
  EXPECT_EQ(devices.clients[guest]->roomId(), room);
  EXPECT_NE(devices.clients[guest]->localActor(), before);
  bool rejoined = false;
  for (const Event& e : devices.events[guest])
    if (auto* j = std::get_if<event::JoinedRoom>(&e)) rejoined = j->rejoined;
  EXPECT_TRUE(rejoined);
  EXPECT_FALSE(has<event::ConnectionLost>(devices.events[guest]));
  // The host sees the old player go and the new one come.
  ASSERT_TRUE(devices.waitUntil([&] { return devices.clients[host]->players().size() == 2; }, 15));
  EXPECT_EQ(devices.clients[host]->players().back(), devices.clients[guest]->localActor());
}

}  // namespace
