// Members that speak the protocol correctly but lie, against the real relay process: calls
// cut to the last byte, a grab for the master role, bursts past the message budget. The
// honest devices of the room stay connected and keep hearing each other.

#include "integration/net/HostileRoom.h"
#include "net/Limits.h"
#include "net/Relay.h"
#include "net/Room.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace net {
namespace {

using testing::callsNamed;
using testing::eventsOf;
using testing::HostileRoom;
using testing::kMatchController;

// A call to the others on the match controller whose encoding is exactly `bytes` long.
msg::Call callOfSize(std::size_t bytes) {
  msg::Call call{kMatchController, "big", Target::others(), Args{}, 0.0};
  Buffer encoded;
  std::size_t size = encode(call, encoded) ? encoded.size() : 0;
  constexpr std::size_t kStringArgHeader = 3;  // tag and length
  while (size + kStringArgHeader < bytes) {
    std::size_t left = bytes - size - kStringArgHeader;
    std::size_t text = std::min(limits::kMaxStringArgBytes, left);
    // Never leave less than another string argument needs.
    if (left - text > 0 && left - text <= kStringArgHeader) text -= kStringArgHeader + 1;
    call.args.push(std::string(text, 'x'));
    size += kStringArgHeader + text;
  }
  encoded.clear();
  EXPECT_TRUE(encode(call, encoded));
  EXPECT_EQ(encoded.size(), bytes);
  return call;
}

using LyingMember = HostileRoom;

TEST_F(LyingMember, CallsAreHeldToTheBoundThatStillFitsOnceStampedAndSealed) {
  constexpr std::size_t kLargestSealable = limits::kMaxPacketBytes - 1 - SecureChannel::kOverheadBytes;
  struct Case {
    const char* what;
    std::size_t bytes;
    bool secure;
    bool delivered;
  };
  const Case cases[] = {
      {"secure, at the call bound", limits::kMaxCallBytes, true, true},
      {"plain, at the call bound", limits::kMaxCallBytes, false, true},
      {"secure, one byte over", limits::kMaxCallBytes + 1, true, false},
      {"secure, the largest that seals into one packet", kLargestSealable, true, false},
      {"plain, a whole packet", limits::kMaxPacketBytes, false, false},
  };
  for (const Case& c : cases) {
    devices.clearEvents(b);
    auto raw = intruder();
    msg::Call call = callOfSize(c.bytes);
    ASSERT_TRUE(c.secure ? raw->sendSealed(call) : raw->send(call)) << c.what;
    if (c.delivered) {
      EXPECT_TRUE(pump(*raw, [&] { return !callsNamed(devices.events(b), "big").empty(); })) << c.what;
      EXPECT_FALSE(raw->disconnected()) << c.what;
    } else {
      EXPECT_TRUE(pump(*raw, [&] { return raw->disconnected(); })) << c.what << ": the sender is dropped";
      pumpFor(*raw, 0.2);
      EXPECT_TRUE(callsNamed(devices.events(b), "big").empty()) << c.what;
    }
    raw.reset();
    expectRoomWhole();
  }
}

TEST_F(LyingMember, OnlyTheMasterHandsTheMasterRoleOn) {
  auto raw = intruder();
  ActorId self = raw->actor();
  raw->send(msg::RequestMaster{self});
  ASSERT_TRUE(pump(*raw, [&] { return !raw->received<msg::MasterAnswer>().empty(); }));
  EXPECT_FALSE(raw->received<msg::MasterAnswer>()[0].accepted);
  pumpFor(*raw, 0.2);
  EXPECT_TRUE(raw->received<msg::MasterChanged>().empty());
  EXPECT_EQ(devices[a].masterActor(), 1);
  EXPECT_EQ(devices[b].masterActor(), 1);

  // The master itself may still hand the role on.
  ASSERT_TRUE(devices[a].requestMasterClient(2));
  ASSERT_TRUE(pump(*raw, [&] { return devices[b].isMasterClient() && devices[a].masterActor() == 2; }));
  ASSERT_EQ(raw->received<msg::MasterChanged>().size(), 1U);
  EXPECT_EQ(raw->received<msg::MasterChanged>()[0].master, 2);
  expectRoomWhole();
}

TEST_F(LyingMember, SecureCallsPastTheBudgetAreDroppedWithoutLosingTheChannel) {
  auto raw = intruder();
  constexpr int kBurst = 500;  // past the relay's burst of 400
  for (int i = 0; i < kBurst; ++i) {
    raw->sendSealed(msg::Call{kMatchController, "burst", Target::others(), Args{i}, 0.0});
  }
  pumpFor(*raw, 1.0);
  std::size_t heard = callsNamed(devices.events(b), "burst").size();
  EXPECT_GT(heard, 300U) << "the budget lets a burst through";
  EXPECT_LT(heard, static_cast<std::size_t>(kBurst)) << "the excess is dropped";

  // The next secure call, within budget again, still opens: the sender is not dropped.
  raw->sendSealed(msg::Call{kMatchController, "afterwards", Target::others(), Args{1}, 0.0});
  EXPECT_TRUE(pump(*raw, [&] { return !callsNamed(devices.events(b), "afterwards").empty(); }));
  EXPECT_FALSE(raw->disconnected());
  expectRoomWhole();
}

}  // namespace
}  // namespace net

namespace net {
namespace {

// Creations past a player's or the room's cap are refused and taken back; the room, and
// what a newcomer is sent, stay the size the caps allow.
TEST_F(LyingMember, NetworkedObjectsAreCappedPerPlayerAndPerRoom) {
  constexpr std::size_t kPerActor = ObjectCaps{}.perActor;
  constexpr std::size_t kPerRoom = ObjectCaps{}.perRoom;
  static_assert(kPerRoom % kPerActor == 0);
  auto createMany = [&](testing::RawPeer& raw, std::size_t count) {
    for (std::size_t i = 1; i <= count; ++i) {
      ViewId view = raw.actor() * kViewsPerActor + static_cast<ViewId>(i);
      raw.send(msg::Instantiate{view, "AI_nina", Vec3{}, Quat{}, false});
    }
  };
  auto seenByA = [&] { return devices[a].views().size(); };

  std::vector<std::unique_ptr<testing::RawPeer>> fillers;
  constexpr std::size_t kOver = 10;
  for (std::size_t i = 0; i < kPerRoom / kPerActor; ++i) {
    fillers.push_back(intruder());
    createMany(*fillers.back(), kPerActor + kOver);
    testing::RawPeer& raw = *fillers.back();
    ASSERT_TRUE(pump(raw, [&] { return raw.received<msg::ObjectDestroyed>().size() == kOver; }));
    EXPECT_EQ(raw.received<msg::ObjectDestroyed>().front().view,
              raw.actor() * kViewsPerActor + static_cast<ViewId>(kPerActor + 1))
        << "the first creation past the player's cap is taken back";
  }
  ASSERT_TRUE(devices.waitUntil([&] { return seenByA() == kPerRoom; }));

  // The room is full of objects: one more from a player well under its own cap is refused.
  auto late = intruder();
  createMany(*late, 3);
  ASSERT_TRUE(pump(*late, [&] { return late->received<msg::ObjectDestroyed>().size() == 3; }));
  EXPECT_EQ(seenByA(), kPerRoom);
  EXPECT_EQ(devices[b].views().size(), kPerRoom);

  // A newcomer is sent what the room holds, and no more.
  EXPECT_EQ(late->received<msg::ObjectCreated>().size(), kPerRoom);
  fillers.clear();
  late.reset();
  ASSERT_TRUE(devices.waitUntil([&] { return seenByA() == 0; })) << "the leavers' objects go with them";
  expectRoomWhole();
}

}  // namespace
}  // namespace net

namespace net {
namespace {

// A member that takes in what the room sends it only now and then: what waits for it
// grows in the relay's memory until the relay lets it go. The room carries on.
TEST_F(LyingMember, AReceiverThatCannotKeepUpIsDropped) {
  auto slow = intruder();
  ActorId target = slow->actor();
  const Args bulky{std::string(1000, 'a'), std::string(1000, 'b'), std::string(1000, 'c'), std::string(900, 'd')};
  auto started = std::chrono::steady_clock::now();
  auto lastPump = started;
  while (!slow->disconnected() && std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
    devices[a].call(kMatchController, "bulk", bulky, Target::one(target));
    devices.pollAll();
    if (std::chrono::steady_clock::now() - lastPump > std::chrono::milliseconds(1000)) {
      // Takes in (and acknowledges) what has come by now: often enough to count as alive,
      // too seldom to keep up.
      slow->pump();
      lastPump = std::chrono::steady_clock::now();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(7));
  }
  EXPECT_TRUE(slow->disconnected()) << "the slow receiver is dropped";
  expectRoomWhole();
}

}  // namespace
}  // namespace net

namespace net {
namespace {

// Joining replays every object of the room to the joiner: one that joins and leaves in a
// loop pays for each replay from its own budget, so it gets a trickle, not a flood.
TEST_F(LyingMember, JoiningAndLeavingInALoopCostsTheLooperItsBudget) {
  constexpr std::size_t kPerActor = ObjectCaps{}.perActor;
  auto filler = intruder();
  for (std::size_t i = 1; i <= kPerActor; ++i) {
    filler->send(msg::Instantiate{filler->actor() * kViewsPerActor + static_cast<ViewId>(i), "AI_nina", Vec3{}, Quat{},
                                  false});
  }
  ASSERT_TRUE(devices.waitUntil([&] {
    filler->pump();
    return devices[a].views().size() == kPerActor;
  }));

  auto looper = intruder(false);
  constexpr int kLoops = 150;
  constexpr double kSeconds = 2.0;
  for (int i = 0; i < kLoops; ++i) {
    looper->send(msg::JoinRandomRoom{});
    looper->send(msg::LeaveRoom{});
  }
  pump(*looper, [] { return false; }, kSeconds);
  std::size_t replayed = looper->received<msg::ObjectCreated>().size();
  // What its budget pays for: the burst and the refill, one message per object and player.
  const double affordable = (RelayOptions{}.messageBurst + kSeconds * RelayOptions{}.messagesPerSecond) * 1.5;
  EXPECT_GT(replayed, 0U);
  EXPECT_LT(static_cast<double>(replayed), affordable) << "out of " << kLoops * kPerActor << " asked for";
  filler.reset();
  looper.reset();
  expectRoomWhole();
}

}  // namespace
}  // namespace net
