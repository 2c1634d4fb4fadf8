// A room member whose game speaks the protocol correctly but lies: every value it sends is
// held to what the game can produce, on every phone, and the honest ships stay whole.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "BattleWorld.h"
#include "game/battle/weapons/ParticleEfects.h"

using namespace battle_sim;
using namespace game;
using engine::Device;
using engine::Quaternion;
using engine::Vector3;
using salvo::test::SimWorld;

namespace {

// A call passes the relay, so it needs at most 2 x (0.05 + 0.01) = 0.12 s to arrive; the waits
// after each batch of lies are 0.5 s or more.
const net::LinkConditions kLink{.latency = 0.05, .jitter = 0.01};
// Finite, just below the largest float, so the bridge's refusal to send NaN or infinity does not
// stop it and the receivers have to judge it.
constexpr float kHuge = 3.0e38f;

class LyingMemberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One after the other, so that all three meet in one room.
    for (Device* d : {&a, &b, &c}) ASSERT_TRUE(world.runUntil([&] { return matchOf(*d).joined; }, 5));
    world.run(2.0f);
    // A member that had made a room of its own would also count as joined, and the lies would then
    // reach nobody, so the room is counted too.
    ASSERT_EQ(on(a, [] { return PhotonNetwork::ins().playerList().size(); }), 3u);
    honest = on(a, [&] { return matchOf(a).myShip->GetComponent<PhotonView>()->viewID(); });
    liar = on(b, [&] { return matchOf(b).myShip->GetComponent<PhotonView>()->viewID(); });
  }
  // Runs while the fixture's members are initialised. It returns a reference, so it cannot use
  // ASSERT_TRUE; SetUp checks the result of this wait instead.
  Device& join(const char* name, Vector3 at) {
    Device& d = world.addDevice(name, kLink, 0.0, [=](Device& dev) {
      setUpBattleDevice(dev, [&](SimMatch& m) {
        m.captain = name;
        m.spawnAt = at;
      });
    });
    world.runUntil([&] { return matchOf(d).joined; }, 5);
    return d;
  }
  // b sends a call on a view, as its game would.
  template <class... A>
  void lie(int view, const char* call, const A&... args) {
    // Running inside b's scope makes b the sender the relay stamps. A call to all also runs on b
    // itself, so the liar's own phone is held to the same checks.
    on(b, [&] {
      PhotonNetwork::ins().Find(view)->RPC(call, net::Target::all(), true, args...);
      return 0;
    });
  }
  std::size_t viewsOn(Device& d) { return d.local<PhotonNetwork>().views().size(); }
  int shipsOn(Device& d) { return on(d, [&] { return static_cast<int>(App42Data::ALL_SHIPS().size()); }); }

  // Members are initialised in this order: the world has to exist before join uses it, and a comes
  // first, so it makes the room and is its master.
  SimWorld world{5};
  Device& a = join("a", {0, 0, 0});
  Device& b = join("b", {0, 0, -300});
  Device& c = join("c", {300, 0, 0});
  int honest = 0, liar = 0;
};

TEST_F(LyingMemberTest, HitsNeedALiveShipOfTheSendersAndDamageTheGameCanDeal) {
  struct Case {
    const char* what;
    int damage;
    int attacker;  // 0: the liar's own ship
  };
  const Case cases[] = {
      {"a million damage", 1'000'000, 0},
      {"the largest int", INT_MAX, 0},
      {"the largest int again (health must not wrap)", INT_MAX, 0},
      {"negative damage", -50, 0},
      {"an attacker number of its own range with no ship", 30, 1},
      {"the victim named as its own attacker", 30, 2},
  };
  for (const Case& k : cases) {
    // 1 picks a number no ship holds, 2 the victim itself. Two INT_MAX hits on 100 health would
    // come to -4294967194, below the range of a 32-bit int, which is why that case is listed
    // twice.
    int attacker = k.attacker == 0 ? liar : k.attacker == 1 ? liar + 7 : honest;
    lie(honest, "ApplyDamage", k.damage, attacker);
  }
  world.run(1.0f);
  for (Device* d : {&a, &b, &c}) {
    ShipController& ship = *shipOf(*d, honest);
    EXPECT_EQ(ship.CurentHealth(), 100) << d->name();
    EXPECT_FALSE(ship.isDestroy) << d->name();
  }
  // What its deck gun could do still counts.
  lie(honest, "ApplyDamage", 40, liar);
  world.run(0.5f);
  for (Device* d : {&a, &b, &c}) EXPECT_EQ(shipOf(*d, honest)->CurentHealth(), 60) << d->name();
}

// A ship that went while its hit was on the way still counts for the one who drove it, and
// is credited with nothing; nobody else may name it.
TEST_F(LyingMemberTest, AHitFromAShipThatIsGoneCountsOnlyForItsFormerDriver) {
  int ai = on(a, [&] {
    engine::GameObject* o =
        PhotonNetwork::ins().InstantiateSceneObject("AI_greek_scout", {0, -500, 0}, Quaternion::identity());
    return o->GetComponent<PhotonView>()->viewID();
  });
  world.run(1.0f);
  // c must have known the ship and then lost it, or the hit below would only test a number that
  // never existed.
  ASSERT_NE(shipOf(c, ai), nullptr);
  on(a, [&] {
    auto& net = PhotonNetwork::ins();
    net.Destroy(net.Find(ai)->gameObject());
    return 0;
  });
  world.run(1.0f);
  ASSERT_EQ(shipOf(c, ai), nullptr);
  lie(honest, "ApplyDamage", 40, ai);  // b never drove it
  on(a, [&] {
    PhotonNetwork::ins().Find(honest)->RPC("ApplyDamage", net::Target::all(), true, 100, ai);
    return 0;
  });
  // Must stay shorter than the sinking, which takes about 4 s and ends with isDestroy false again.
  world.run(1.0f);
  for (Device* d : {&a, &b, &c}) {
    ShipController& ship = *shipOf(*d, honest);
    EXPECT_TRUE(ship.isDestroy) << "the master's hit counts on " << d->name();
    EXPECT_EQ(ship.CurentHealth(), 0) << "and only the master's, on " << d->name();
    EXPECT_EQ(ship.GetComponent<ShipGameStats>()->Deaths(), 1) << d->name();
  }
}

TEST_F(LyingMemberTest, PointsStatsAndPosesOutsideTheGamesRangesAreDropped) {
  lie(liar, "sincPoints", INT_MAX);
  lie(liar, "sincPoints", INT_MAX);
  lie(liar, "sincPoints", -1000);
  lie(liar, "startShipRotation", Vector3(kHuge, 0, kHuge), Quaternion::identity(), Vector3(), Vector3(kHuge, 0, 0));
  // Each component is finite, but its square is not: 3e38 squared overflows a float, so this
  // rotation has no usable length.
  lie(liar, "startShipRotation", Vector3(), Quaternion(kHuge, kHuge, 0, 0), Vector3(), Vector3(10, 0, 0));
  // Each of the three spawns spoils a different part, the first float, the two ints or the first
  // vector, and keeps ordinary values elsewhere, so one accepted part cannot hide behind another's
  // rejection.
  lie(liar, "spawnMyShip", kHuge, 5.0f, 100, 100, Vector3(), Quaternion::identity(), Vector3(0, 0, 50));
  lie(liar, "spawnMyShip", 10.0f, 5.0f, INT_MAX, INT_MAX, Vector3(), Quaternion::identity(), Vector3(0, 0, 50));
  lie(liar, "spawnMyShip", 10.0f, 5.0f, 100, 100, Vector3(0, -kHuge, 0), Quaternion::identity(), Vector3(0, 0, 50));
  lie(liar, "ShootLR", Vector3(), Vector3(0, 0, 100), 100.0f, 1'000'000);
  lie(liar, "ShootSR", Vector3(), Quaternion::identity(), 30.0f, kHuge, 10);
  on(b, [&] {
    // Addressed to a single member, so it cannot go through lie, which sends to all.
    PhotonNetwork::ins().Find(liar)->RPC("sincMyStats", net::Target::one(1), true, std::string("b"), INT_MAX, -3, 0);
    return 0;
  });
  // Long enough for the calls to arrive, yet short, because a ball that has flown its course goes
  // back to the pool and would no longer be counted.
  world.run(1.0f);
  for (Device* d : {&a, &b, &c}) {
    ShipController& ship = *shipOf(*d, liar);
    ShipGameStats& stats = *ship.GetComponent<ShipGameStats>();
    EXPECT_EQ(stats.Points(), 0) << d->name();
    EXPECT_EQ(stats.Kills(), 0) << d->name();
    EXPECT_EQ(ship.Health(), 100) << d->name();
    Vector3 p = ship.transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << d->name();
    // b starts at (0, 0, -300), a sum of 300, which leaves 700 m for honest sailing.
    EXPECT_LT(std::fabs(p.x) + std::fabs(p.z), 1000.0f) << d->name();
    EXPECT_LT(ship.Speed(), 25.0f) << d->name();
    int balls = on(*d, [] {
      int n = 0;
      for (const auto& o : ParticleEfects::Instance()->LongRangeBalls) n += o && o->activeSelf();
      for (const auto& o : ParticleEfects::Instance()->ShortRangeBalls) n += o && o->activeSelf();
      return n;
    });
    EXPECT_EQ(balls, 0) << d->name();
  }
  // A hit's points still add up.
  lie(liar, "sincPoints", 15);
  // Exactly 15 also shows that nothing of the earlier point calls was kept.
  world.run(0.5f);
  for (Device* d : {&a, &b, &c}) EXPECT_EQ(shipOf(*d, liar)->GetComponent<ShipGameStats>()->Points(), 15) << d->name();
}

TEST_F(LyingMemberTest, APlayerCreatesItsOneShipAndNothingElse) {
  const int before = shipsOn(a);
  // Views are counted as well because the ship count would miss an object that is not a ship, such
  // as the health bar.
  const std::size_t views = viewsOn(a);
  on(b, [&] {
    auto& net = PhotonNetwork::ins();
    for (int i = 0; i < 20; ++i) net.Instantiate("Etruscan", {0, -900, 0}, Quaternion::identity());
    net.Instantiate("AI_black_pearl", {0, -900, 0}, Quaternion::identity());
    net.Instantiate("UI_HealthBar", {0, -900, 0}, Quaternion::identity());
    net.InstantiateSceneObject("AI_rotterdam", {0, -900, 0}, Quaternion::identity());
    return 0;
  });
  world.run(1.0f);
  // b is left out: Instantiate builds on the calling device at once, and what matters is what the
  // others accept.
  for (Device* d : {&a, &c}) EXPECT_EQ(shipsOn(*d), before) << "nothing new built on " << d->name();
  EXPECT_EQ(viewsOn(a), views) << "nor any other networked object";

  // The master's AI ships are built everywhere.
  on(a, [&] {
    PhotonNetwork::ins().InstantiateSceneObject("AI_greek_scout", {0, -500, 0}, Quaternion::identity());
    return 0;
  });
  world.run(1.0f);
  // One more than before, so none of b's 23 requests turned up late either.
  for (Device* d : {&a, &c}) EXPECT_EQ(shipsOn(*d), before + 1) << d->name();
}

TEST_F(LyingMemberTest, NamesArriveCleanAndShort) {
  // The literal is read up to its first NUL, so raw holds 12 characters and then the 943 W's,
  // without the X.
  const std::string raw = "\x1b[31mEVIL\r\n\a\0X" + std::string(943, 'W');
  lie(liar, "sincMyName", raw);
  // The explicit length of 8 keeps the NUL inside the string.
  std::string withNul("NUL\0NAME", 8);
  world.run(0.5f);
  for (Device* d : {&a, &c}) {
    const std::string& name = shipOf(*d, liar)->GetComponent<ShipGameStats>()->Name;
    // Control characters go first, then the name is cut to 24: 8 characters and 16 W's. Cutting
    // first would keep 12 + 12 characters, and dropping the four control ones would leave only 20.
    EXPECT_EQ(name, "[31mEVIL" + std::string(16, 'W')) << d->name();
  }
  lie(liar, "sincMyName", withNul);
  world.run(0.5f);
  // The NUL is removed and the text after it kept: 8 characters become 7.
  EXPECT_EQ(on(a, [&] { return shipOf(a, liar)->GetComponent<ShipGameStats>()->Name; }), "NULNAME");
}

}  // namespace
