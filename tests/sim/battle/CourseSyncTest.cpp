// Three phones on the virtual network, 100 ms +- 20 ms each way: the owner's ship and its
// copies stay together through course changes, respawns and a late joiner's spawn state.
#include <algorithm>

#include <gtest/gtest.h>

#include "BattleWorld.h"

using namespace battle_sim;
using namespace game;
using engine::Device;
using engine::Vector3;
using salvo::test::SimWorld;

namespace {

const net::LinkConditions kLink{.latency = 0.1, .jitter = 0.02};

class CourseSyncTest : public ::testing::Test {
 protected:
  SimWorld world{7};
  Device& a = world.addDevice("a", kLink, 0.0, [](Device& d) {
    setUpBattleDevice(d, [](SimMatch& m) {
      m.captain = "ANNA";
      m.spawnAt = {0, 0, 0};
    });
  });
  Device* b = nullptr;
  int view = 0;

  void SetUp() override {
    world.run(0.2f);
    ASSERT_TRUE(world.runUntil([&] { return matchOf(a).joined; }, 5));
    b = &world.addDevice("b", kLink, 4.0, [](Device& d) {
      setUpBattleDevice(d, [](SimMatch& m) { m.shipTemplate.clear(); });
    });
    ASSERT_TRUE(world.runUntil([&] { return matchOf(*b).joined; }, 5));
    view = on(a, [&] { return matchOf(a).myShip->GetComponent<PhotonView>()->viewID(); });
    // Until the owner has placed its ship and the copy has heard of it.
    ASSERT_TRUE(world.runUntil(
        [&] {
          ShipController* c = shipOf(*b, view);
          return c && c->isSailing() && owner().transform().position().y > -1 &&
                 Vector3::Distance(c->transform().position(), owner().transform().position()) < 5;
        },
        5));
  }
  ShipController& owner() { return *shipOf(a, view); }
  // The largest distance between the owner's ship and a copy over `seconds`, frame by frame
  // (the devices step together, so a frame is one moment of server time on all of them).
  float drift(Device& copy, float seconds) {
    float worst = 0.0f;
    for (float t = 0; t < seconds; t += SimWorld::kFrame) {
      world.frame();
      ShipController* c = shipOf(copy, view);
      if (!c) continue;
      worst = std::max(worst, Vector3::Distance(owner().transform().position(), c->transform().position()));
    }
    return worst;
  }
  void tap(Vector3 point) {
    on(a, [&] {
      owner().StartShipRotation(point);
      return 0;
    });
  }
};

// One way is 100 ms: a copy is placed from the relay's stamp, so it runs a little behind
// the owner (about speed x uplink delay, 1 m for the starter ship); far apart means a fault.
constexpr float kTogether = 2.0f;

TEST_F(CourseSyncTest, CopiesStayTogetherThroughTapsWithinASecondOfEachOther) {
  EXPECT_LT(drift(*b, 2), kTogether) << "sailing straight";
  Vector3 p = owner().transform().position();
  tap(p + Vector3(200, 0, 100));
  EXPECT_LT(drift(*b, 0.4f), kTogether);
  tap(p + Vector3(-150, 0, 250));
  EXPECT_LT(drift(*b, 0.5f), kTogether);
  tap(p + Vector3(50, 0, 400));
  EXPECT_LT(drift(*b, 6), kTogether) << "three taps inside one second, all in order";
  // A turn a copy missed would leave it tens of metres off by now.
  for (int i = 0; i < 6; ++i) {
    Vector3 q = owner().transform().position();
    tap(q + Vector3(i % 2 ? 300.0f : -300.0f, 0, 50.0f * static_cast<float>(i)));
    EXPECT_LT(drift(*b, 1.3f + 0.3f * static_cast<float>(i)), kTogether) << "tap " << i;
  }
}

TEST_F(CourseSyncTest, ARespawnMovesEveryCopy) {
  drift(*b, 1);
  on(a, [&] {
    matchOf(a).place(owner(), {500, 0, -300}, 135);
    return 0;
  });
  world.run(0.5f);
  EXPECT_LT(Vector3::Distance(shipOf(*b, view)->transform().position(), owner().transform().position()), kTogether);
  EXPECT_NEAR(shipOf(*b, view)->transform().position().x, 500, 20);
  EXPECT_LT(drift(*b, 3), kTogether);
}

TEST_F(CourseSyncTest, ALateJoinerGetsTheShipWhereItIsNow) {
  tap(owner().transform().position() + Vector3(300, 0, 0));
  world.run(6);
  Device& c = world.addDevice("c", {.latency = 0.12, .jitter = 0.02}, -3.0, [](Device& d) {
    setUpBattleDevice(d, [](SimMatch& m) { m.shipTemplate.clear(); });
  });
  ASSERT_TRUE(world.runUntil([&] { return matchOf(c).joined && shipOf(c, view) && shipOf(c, view)->isSailing(); }, 5));
  ShipController& late = *shipOf(c, view);
  EXPECT_EQ(late.Health(), owner().Health());
  EXPECT_FLOAT_EQ(late.Speed(), owner().Speed());
  world.run(0.5f);
  EXPECT_EQ(late.GetComponent<ShipGameStats>()->Name, "ANNA") << "the stats came with the spawn state";
  EXPECT_LT(drift(c, 4), kTogether);
}

}  // namespace
