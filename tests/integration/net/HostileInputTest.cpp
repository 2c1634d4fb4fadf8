// Hostile input from outside against the real relay process: random datagrams, valid ENet
// packets with garbage or oversized payloads, a forged sender. The relay keeps serving
// everyone else.

#include "integration/net/RelayProcess.h"
#include "net/EnetTransport.h"
#include "sim/net/EventHelpers.h"
#include "sim/net/RawPeer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <random>

namespace net {
namespace {

using testing::callsNamed;
using testing::LoopbackDevices;
using testing::RawPeer;
using testing::RelayProcess;

constexpr ViewId kMatchController = 7;

// GoogleTest builds a new fixture for each test, so every test gets its own relay process and its
// own room, and damage done in one cannot carry over to the next. The two devices are the honest
// side; the tests bring the hostile traffic.
struct HostileInput : ::testing::Test {
  RelayProcess relay;
  LoopbackDevices devices;
  std::size_t a = 0;
  std::size_t b = 0;

  // The waits fix the actor numbers the tests rely on: the creator is in the room before the other
  // device joins, so `a` is actor 1 and `b` is actor 2. Both sides must also see two players
  // before a test begins.
  void SetUp() override {
    ASSERT_NE(relay.port(), 0);
    a = devices.add(relay.address(), "FreeForAll2.2");
    b = devices.add(relay.address(), "FreeForAll2.2");
    ASSERT_TRUE(devices.waitUntil([&] { return devices[a].inLobby() && devices[b].inLobby(); }));
    devices[a].createRoom(RoomOptions{10});
    ASSERT_TRUE(devices.waitUntil([&] { return devices[a].inRoom(); }));
    devices[b].joinRandomRoom();
    ASSERT_TRUE(devices.waitUntil([&] { return devices[b].inRoom() && devices[a].players().size() == 2; }));
  }

  // The room still carries calls both ways, and a newcomer can still get in.
  void expectStillServing() {
    // An ASSERT in here returns only from this helper; the calling test goes on, marked as failed.
    ASSERT_TRUE(relay.running());
    // The table test runs this helper once per case, so without clearing, the ping and pong of an
    // earlier round would satisfy the wait below.
    devices.clearEvents(a);
    devices.clearEvents(b);
    devices[a].call(kMatchController, "ping", Args{1}, Target::others(), true);
    devices[b].call(kMatchController, "pong", Args{2}, Target::others(), false);
    ASSERT_TRUE(devices.waitUntil([&] {
      return !callsNamed(devices.events(b), "ping").empty() && !callsNamed(devices.events(a), "pong").empty();
    }));
    EXPECT_EQ(callsNamed(devices.events(b), "ping")[0].sender, 1);
    EXPECT_EQ(callsNamed(devices.events(a), "pong")[0].sender, 2);
    // Each call adds one more device to the list. It is disconnected at the end but keeps its
    // index, so `a` and `b` stay valid.
    std::size_t newcomer = devices.add(relay.address(), "FreeForAll2.2");
    ASSERT_TRUE(devices.waitUntil([&] { return devices[newcomer].inLobby(); }));
    devices[newcomer].disconnect();
  }

  // This returns the peer even when the connection did not come up within the five seconds of
  // pump, so a caller that depends on it has to check connected() itself.
  std::unique_ptr<RawPeer> rawPeer() {
    auto raw = std::make_unique<RawPeer>(EnetTransport::dial(relay.address()));
    pump(*raw, [&] { return raw->connected(); });
    return raw;
  }
  // The devices' own polling does not cover a raw peer, so it is pumped inside the condition, and
  // both sides advance on each pass. The result of the wait is dropped: after a timeout the code
  // simply goes on, which is why callers test the condition again afterwards.
  void pump(RawPeer& raw, const std::function<bool()>& done, double seconds = 5.0) {
    devices.waitUntil(
        [&] {
          raw.pump();
          return done();
        },
        seconds);
  }
};

TEST_F(HostileInput, RandomDatagramsAreShrugged) {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(relay.port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A fixed seed gives the same sequence of sizes and bytes on every run.
  std::mt19937 random(1234);
  for (int i = 0; i < 3000; ++i) {
    std::uint8_t datagram[1400];
    // Sizes run from 1 to 1400: a remainder of 0 gives one byte, 1399 fills the buffer.
    std::size_t size = 1 + random() % sizeof datagram;
    for (std::size_t k = 0; k < size; ++k) datagram[k] = static_cast<std::uint8_t>(random());
    // Now and then something that starts like an ENet header: a peer id and a send time.
    if (i % 3 == 0 && size > 4) datagram[0] = static_cast<std::uint8_t>(random() % 2 == 0 ? 0x80 : 0x00);
    sendto(fd, datagram, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    // This happens 15 times in the 3000 rounds, so the honest connections are serviced while the
    // flood is under way.
    if (i % 200 == 0) devices.pollAll();
  }
  close(fd);
  expectStillServing();
}

TEST_F(HostileInput, GarbageAndOversizedPayloadsDropOnlyTheirSender) {
  struct Case {
    const char* what;
    bool hello;
    Buffer payload;
  };
  Buffer garbage(300);
  std::mt19937 random(99);
  for (auto& byte : garbage) byte = static_cast<std::uint8_t>(random());
  // Only the first byte is meaningful, naming a Call; the other 299 stay random.
  garbage[0] = static_cast<std::uint8_t>(MessageType::Call);
  const Case cases[] = {
      {"garbage instead of a hello", false, garbage},
      {"garbage after the hello", true, garbage},
      {"a payload four times the bound", true, Buffer(4 * limits::kMaxPacketBytes, 0x0A)},
      {"a call sent before the hello", false, Buffer{static_cast<std::uint8_t>(MessageType::Call), 7, 0, 0, 0}},
  };
  // Every case uses a fresh connection, because the one before it has been dropped. The honest
  // room is checked after each case, so a failure there points to the payload just sent.
  for (const Case& c : cases) {
    auto raw = rawPeer();
    ASSERT_TRUE(raw->connected()) << c.what;
    if (c.hello) {
      raw->hello("FreeForAll2.2");
      pump(*raw, [&] { return raw->welcomed(); });
    }
    raw->sendBytes(c.payload);
    pump(*raw, [&] { return raw->disconnected(); });
    EXPECT_TRUE(raw->disconnected()) << c.what << ": the sender is dropped";
    expectStillServing();
  }
}

TEST_F(HostileInput, ASenderCannotBeForgedOverTheWire) {
  auto raw = rawPeer();
  raw->hello("FreeForAll2.2");
  pump(*raw, [&] { return raw->welcomed(); });
  raw->send(msg::JoinRandomRoom{});
  // The two honest devices hold 1 and 2, so the third to join gets 3.
  pump(*raw, [&] { return raw->actor() == 3; });
  ASSERT_EQ(raw->actor(), 3);
  // Device `a` must have seen three players first; otherwise the later wait for two could be met
  // before the intruder was ever counted.
  ASSERT_TRUE(devices.waitUntil([&] { return devices[a].players().size() == 3; }));

  // An honest call first: delivered, under the intruder's own number.
  raw->send(msg::Call{kMatchController, "sendChatMsg", Target::others(), Args{std::string("x"), std::string("hi")}});
  // This delivery also proves that the intruder's calls can reach the room, so the absence of
  // ApplyDamage below means something.
  ASSERT_TRUE(devices.waitUntil([&] {
    raw->pump();
    return !callsNamed(devices.events(a), "sendChatMsg").empty();
  }));
  EXPECT_EQ(callsNamed(devices.events(a), "sendChatMsg")[0].sender, 3);

  // Then a delivered call that names actor 1 as its sender: refused, the intruder dropped.
  raw->send(msg::CallDelivered{kMatchController, "ApplyDamage", 1, 0.0, Args{1000, 1001}});
  pump(*raw, [&] { return raw->disconnected(); });
  EXPECT_TRUE(raw->disconnected());
  ASSERT_TRUE(devices.waitUntil([&] { return devices[a].players().size() == 2; }));
  // A call that was wrongly passed on gets 0.2 seconds to arrive before the checks that nothing
  // came.
  devices.runFor(0.2);
  EXPECT_TRUE(callsNamed(devices.events(a), "ApplyDamage").empty());
  EXPECT_TRUE(callsNamed(devices.events(b), "ApplyDamage").empty());
  expectStillServing();
}

}  // namespace
}  // namespace net
