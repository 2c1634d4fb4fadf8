// The game's networking bridge on three devices over the virtual network: objects created
// by name on every device, calls that run where they should and only from their sender.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Engine.h"
#include "game/shared/NetworkEvents.h"
#include "game/shared/PhotonNetwork.h"
#include "support/SimWorld.h"

using namespace engine;
using namespace game;
using salvo::test::SimWorld;

namespace {

// Receives "ping" only from the object's owner (or the master, for a room object).
struct Beacon : Component {
  std::vector<std::pair<int, net::ActorId>> got;
  std::vector<float> floats;
  void Awake() override {
    GetComponent<PhotonView>()->AddRpc("ping", Sender::Owner, *this, &Beacon::ping);
    GetComponent<PhotonView>()->AddRpc("aim", Sender::Owner, *this, &Beacon::aim);
  }
  void ping(int n, const PhotonMessageInfo& info) { got.emplace_back(n, info.sender); }
  void aim(float f, Vector3 v, Quaternion q) { floats.insert(floats.end(), {f, v.x, q.w}); }
};

// Joins any room, or makes one.
struct Matchmaker : Component, NetworkEvents {
  bool joined = false;
  std::vector<net::ActorId> masters;
  void Start() override { PhotonNetwork::ins().ConnectUsingSettings("Test1"); }
  void OnJoinedLobby() override { PhotonNetwork::ins().JoinRandomRoom(); }
  void OnPhotonRandomJoinFailed() override { PhotonNetwork::ins().CreateRoom({.maxPlayers = 10}); }
  void OnJoinedRoom() override { joined = true; }
  void OnMasterClientSwitched(net::ActorId m) override { masters.push_back(m); }
};

void setup(Device& d) {
  d.templates().Register("Buoy", [](GameObject& root) {
    root.AddComponent<PhotonView>();
    root.AddComponent<Beacon>();
  });
  d.scene().CreateGameObject("Matchmaker").AddComponent<Matchmaker>();
}

Matchmaker& mm(Device& d) { return *d.scene().FindObjectOfType<Matchmaker>(); }
PhotonNetwork& net(Device& d) { return d.local<PhotonNetwork>(); }

Beacon* beaconOf(Device& d, int view) {
  PhotonView* v = net(d).Find(view);
  return v ? v->GetComponent<Beacon>() : nullptr;
}

class NetworkBridgeTest : public ::testing::Test {
 protected:
  SimWorld world;
  Device& a = world.addDevice("a", {.latency = 0.05}, 0.0, setup);
  Device* b = nullptr;
  Device* c = nullptr;

  void SetUp() override {
    ASSERT_TRUE(world.runUntil([&] { return mm(a).joined; }, 5));
    b = &world.addDevice("b", {.latency = 0.1, .jitter = 0.02}, 3.0, setup);
    c = &world.addDevice("c", {.latency = 0.08}, -2.0, setup);
    ASSERT_TRUE(world.runUntil([&] { return mm(*b).joined && mm(*c).joined; }, 5));
  }
  template <class Fn>
  auto on(Device& d, Fn fn) {
    Device::Scope scope(d);
    return fn();
  }
};

TEST_F(NetworkBridgeTest, ObjectsAppearOnEveryDeviceAndCallsRunWhereTheyShould) {
  int view = on(a, [&] { return net(a).Instantiate("Buoy", {1, 2, 3}, Quaternion::identity())->GetComponent<PhotonView>()->viewID(); });
  ASSERT_TRUE(world.runUntil([&] { return beaconOf(*b, view) && beaconOf(*c, view); }, 2));
  EXPECT_EQ(on(*b, [&] { return net(*b).Find(view)->transform().position(); }), Vector3(1, 2, 3));
  EXPECT_TRUE(on(a, [&] { return net(a).Find(view)->isMine(); }));
  EXPECT_FALSE(on(*b, [&] { return net(*b).Find(view)->isMine(); }));

  net::ActorId aActor = on(a, [&] { return net(a).localActor(); });
  on(a, [&] {
    net(a).Find(view)->RPC("ping", net::Target::all(), true, 7);
    return 0;
  });
  EXPECT_EQ(beaconOf(a, view)->got.size(), 1u) << "a call to all runs on the sender at once";
  EXPECT_TRUE(beaconOf(*b, view)->got.empty());
  world.run(0.5f);
  for (Device* d : {&a, b, c}) {
    ASSERT_EQ(beaconOf(*d, view)->got.size(), 1u) << d->name();
    EXPECT_EQ(beaconOf(*d, view)->got[0], std::make_pair(7, aActor));
  }
}

TEST_F(NetworkBridgeTest, ACallInAnotherPlayersNameIsDroppedEverywhere) {
  int view = on(a, [&] { return net(a).Instantiate("Buoy", {}, Quaternion::identity())->GetComponent<PhotonView>()->viewID(); });
  ASSERT_TRUE(world.runUntil([&] { return beaconOf(*b, view) && beaconOf(*c, view); }, 2));
  // b speaks on a's object: the relay stamps b as the sender, so nobody accepts it.
  on(*b, [&] {
    net(*b).Find(view)->RPC("ping", net::Target::all(), false, 666);
    return 0;
  });
  world.run(0.5f);
  for (Device* d : {&a, b, c}) EXPECT_TRUE(beaconOf(*d, view)->got.empty()) << d->name();
}

TEST_F(NetworkBridgeTest, RoomObjectsStayAndFollowTheMasterWhenItLeaves) {
  int roomView = on(a, [&] { return net(a).InstantiateSceneObject("Buoy", {}, Quaternion::identity())->GetComponent<PhotonView>()->viewID(); });
  int aView = on(a, [&] { return net(a).Instantiate("Buoy", {}, Quaternion::identity())->GetComponent<PhotonView>()->viewID(); });
  ASSERT_TRUE(world.runUntil([&] { return beaconOf(*c, roomView) && beaconOf(*c, aView); }, 2));
  // b and c joined at about the same time; whoever the relay took first is the earliest.
  std::vector<net::ActorId> order = on(*c, [&] { return net(*c).playerList(); });
  ASSERT_EQ(order.size(), 3u);
  net::ActorId earliest = order[1];
  Device& next = on(*b, [&] { return net(*b).localActor(); }) == earliest ? *b : *c;

  on(a, [&] {
    net(a).Disconnect();
    return 0;
  });
  ASSERT_TRUE(world.runUntil([&] { return !mm(*c).masters.empty(); }, 5));
  world.run(0.5f);
  EXPECT_EQ(mm(*c).masters.back(), earliest) << "the earliest remaining player becomes master";
  EXPECT_EQ(beaconOf(*c, aView), nullptr) << "a leaver's objects go";
  ASSERT_NE(beaconOf(*c, roomView), nullptr) << "room objects stay";
  EXPECT_TRUE(on(next, [&] { return net(next).Find(roomView)->isMine(); }));

  // The new master now drives the room object.
  on(next, [&] {
    net(next).Find(roomView)->RPC("ping", net::Target::all(), true, 3);
    return 0;
  });
  world.run(0.5f);
  EXPECT_EQ(beaconOf(*b, roomView)->got.size(), 1u);
  EXPECT_EQ(beaconOf(*c, roomView)->got.size(), 1u);
}

// A value that is not a number never leaves the device (the relay would drop the member for
// it) and does not run here either; the member stays in the room and its next call goes.
TEST_F(NetworkBridgeTest, ACallCarryingNaNOrInfinityIsNotSent) {
  int view = on(a, [&] { return net(a).Instantiate("Buoy", {}, Quaternion::identity())->GetComponent<PhotonView>()->viewID(); });
  ASSERT_TRUE(world.runUntil([&] { return beaconOf(*b, view) && beaconOf(*c, view); }, 2));
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  on(a, [&] {
    PhotonView& v = *net(a).Find(view);
    v.RPC("aim", net::Target::all(), true, nan, Vector3(), Quaternion::identity());
    v.RPC("aim", net::Target::all(), true, 1.0f, Vector3(0, -inf, 0), Quaternion::identity());
    v.RPC("aim", net::Target::all(), true, 1.0f, Vector3(), Quaternion(0, 0, 0, nan));
    return 0;
  });
  world.run(0.5f);
  for (Device* d : {&a, b, c}) EXPECT_TRUE(beaconOf(*d, view)->floats.empty()) << d->name();
  on(a, [&] {
    net(a).Find(view)->RPC("aim", net::Target::all(), true, 2.0f, Vector3(3, 0, 0), Quaternion::identity());
    return 0;
  });
  world.run(0.5f);
  for (Device* d : {&a, b, c}) EXPECT_EQ(beaconOf(*d, view)->floats, (std::vector<float>{2, 3, 1})) << d->name();
  EXPECT_TRUE(on(a, [&] { return net(a).inRoom(); }));
}

}  // namespace
