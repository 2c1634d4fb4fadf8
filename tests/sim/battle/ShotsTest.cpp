// Shots, hits, deaths and groundings on three phones over the virtual network: a shot flies
// on every device, is scored once by the shooter's owner, and every device counts the same
// health, points, kills and deaths.
#include <gtest/gtest.h>

#include "BattleWorld.h"
#include "engine/physics/BoxCollider.h"
#include "game/battle/weapons/BallShortRange.h"
#include "game/battle/weapons/Ballistics.h"
#include "game/battle/weapons/Gun.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/shared/Layers.h"

using namespace battle_sim;
using namespace game;
using engine::Device;
using engine::Vector3;
using salvo::test::SimWorld;

namespace {

const net::LinkConditions kLink{.latency = 0.1, .jitter = 0.02};

Gun& deckOf(ShipController& ship) {
  std::vector<Gun*> guns;
  ship.gameObject().GetComponentsInChildren<Gun>(guns, true);
  for (Gun* g : guns)
    if (g->ThisGun == GunType::LongRangeGun) return *g;
  throw std::logic_error("no deck battery");
}

int activeBalls(Device& d) {
  return on(d, [] {
    int n = 0;
    for (const auto& o : ParticleEfects::Instance()->LongRangeBalls) n += o && o->activeSelf();
    return n;
  });
}

class ShotsTest : public ::testing::Test {
 protected:
  SimWorld world{11};
  std::vector<Device*> devices;
  int aiView = 0;

  Device& join(const char* name, const std::string& ship, Vector3 at, float yaw, net::LinkConditions link = kLink) {
    Device& d = world.addDevice(name, link, 0.0, [=](Device& dev) {
      setUpBattleDevice(dev, [&](SimMatch& m) {
        m.shipTemplate = ship;
        m.captain = name;
        m.spawnAt = at;
        m.spawnYaw = yaw;
      });
      // The same island on every phone.
      engine::GameObject& rock = dev.scene().CreateGameObject("Rock");
      rock.setTag("Mountain");
      rock.setLayer(Layers::Mountains);
      rock.AddComponent<engine::BoxCollider>(Vector3(60, 40, 20));
      rock.transform().setPosition({-400, 0, 120});
    });
    EXPECT_TRUE(world.runUntil([&] { return matchOf(d).joined; }, 5));
    devices.push_back(&d);
    return d;
  }
  // An AI ship of the room, lying still with `health`, placed by the master `a`.
  int aiShip(Device& a, Vector3 at, int health) {
    return on(a, [&] {
      engine::GameObject* o =
          PhotonNetwork::ins().InstantiateSceneObject("AI_greek_scout", {0, -500, 0}, engine::Quaternion::identity());
      auto* ship = o->GetComponent<ShipController>();
      ship->setHealth(health);
      o->GetComponent<ShipGameStats>()->SetMyName("AI CAPTAIN");
      matchOf(a).place(*ship, at, 0);
      return o->GetComponent<PhotonView>()->viewID();
    });
  }
  int viewOfMine(Device& d) { return on(d, [&] { return matchOf(d).myShip->GetComponent<PhotonView>()->viewID(); }); }
};

TEST_F(ShotsTest, AShotFliesEverywhereHitsOnceAndAKillAndADeathCountOnceEverywhere) {
  Device& a = join("a", "Etruscan", {0, 0, 0}, 0);
  Device& b = join("b", "Etruscan", {0, 0, -300}, 90);
  Device& c = join("c", "", {}, 0);
  int ai = aiShip(a, {120, 0, -300}, 20);
  world.run(2.0f);
  int shooter = viewOfMine(b);
  for (Device* d : devices) ASSERT_NE(shipOf(*d, ai), nullptr) << d->name();
  ASSERT_EQ(on(c, [&] { return shipOf(c, ai)->CurentHealth(); }), 20) << "the spawn state carried the health";

  // b fires its deck gun at the AI ship from about 100 m.
  on(b, [&] {
    ShipController& me = *shipOf(b, shooter);
    deckOf(me).ShootLongRange(shipOf(b, ai)->transform().Find("TargetPoint")->position(), false);
    return 0;
  });
  world.run(0.5f);
  for (Device* d : devices) EXPECT_EQ(activeBalls(*d), 1) << "the ball flies on " << d->name();
  world.run(3.5f);
  for (Device* d : devices) {
    ShipController& target = *shipOf(*d, ai);
    ShipGameStats& shooterStats = *shipOf(*d, shooter)->GetComponent<ShipGameStats>();
    EXPECT_EQ(target.CurentHealth(), 0) << "one hit of 20 on " << d->name();
    EXPECT_TRUE(target.isDestroy) << d->name();
    EXPECT_EQ(shooterStats.Points(), target.DamageReward()) << "points once on " << d->name();
    EXPECT_EQ(shooterStats.Kills(), 1) << d->name();
    EXPECT_EQ(target.GetComponent<ShipGameStats>()->Deaths(), 1) << d->name();
    EXPECT_EQ(activeBalls(*d), 0) << "the ball is back in the pool on " << d->name();
  }
  EXPECT_EQ(matchOf(a).aiRespawns, 1) << "the master puts its AI ship back";
  EXPECT_EQ(matchOf(b).aiRespawns + matchOf(c).aiRespawns, 0);
}

TEST_F(ShotsTest, AShipThatRunsAgroundSinksEverywhereAndNobodyGetsTheKill) {
  Device& a = join("a", "Etruscan", {-400, 0, 0}, 0);  // heading for the island 120 m ahead
  Device& b = join("b", "Etruscan", {300, 0, 0}, 0);
  Device& c = join("c", "", {}, 0);
  int grounded = viewOfMine(a);
  int other = viewOfMine(b);
  ASSERT_TRUE(world.runUntil([&] { return shipOf(a, grounded)->isDestroy; }, 20));
  // The whole sinking on every phone: 4 s from the call, which takes up to 2 x (0.1 + 0.02) s.
  world.run(4.3f);
  for (Device* d : devices) {
    ShipController& ship = *shipOf(*d, grounded);
    EXPECT_EQ(ship.GetComponent<ShipGameStats>()->Deaths(), 1) << d->name();
    EXPECT_EQ(shipOf(*d, other)->GetComponent<ShipGameStats>()->Kills(), 0) << d->name();
    EXPECT_LT(ship.transform().position().y, -12.0f) << "sunk on " << d->name();
    EXPECT_FALSE(ship.isDestroy) << d->name();
  }
  world.run(1.5f);
  for (Device* d : devices)
    EXPECT_GT(shipOf(*d, grounded)->transform().position().y, -1.0f) << "back at its spawn place on " << d->name();
  EXPECT_EQ(matchOf(a).spawnRequests, 1);
  (void)c;
}

// A call carries the time it was sent; a shot that reaches a phone 0.3 s after it was fired
// (0.1 s to the relay, 0.2 s on from there) starts the broadside 0.3 s along its arc.
TEST_F(ShotsTest, ABroadsideThatArrivesLateStartsThatFarAlongItsArc) {
  Device& a = join("a", "Etruscan", {0, 0, 0}, 0, {.latency = 0.1});
  Device& c = join("c", "", {}, 0, {.latency = 0.2});
  int shooter = viewOfMine(a);
  world.run(2.0f);
  struct Heard {
    float angle = 0, speed = 0;
    double delay = -1;
  };
  Heard heard;
  struct Recorder : engine::Component {
    Heard* out = nullptr;
    void sr(Vector3, engine::Quaternion, float angle, float speed, int, const PhotonMessageInfo& info) {
      *out = {angle, speed, PhotonNetwork::ins().time() - info.timestamp};
    }
  };
  on(c, [&] {
    auto& r = shipOf(c, shooter)->gameObject().AddComponent<Recorder>();
    r.out = &heard;
    shipOf(c, shooter)->view()->AddRpc("ShootSR", Sender::Owner, r, &Recorder::sr);
    return 0;
  });
  on(a, [&] {
    std::vector<Gun*> guns;
    shipOf(a, shooter)->gameObject().GetComponentsInChildren<Gun>(guns, true);
    for (Gun* g : guns)
      if (g->ThisGun == GunType::RightGuns) g->ShootShortRange();
    return 0;
  });
  ASSERT_TRUE(world.runUntil([&] { return heard.delay >= 0; }, 2));
  EXPECT_NEAR(heard.delay, 0.3, 0.02);
  BallShortRange* ball = on(c, [] {
    for (const auto& o : ParticleEfects::Instance()->ShortRangeBalls)
      if (o && o->activeSelf()) return o->GetComponent<BallShortRange>();
    return static_cast<BallShortRange*>(nullptr);
  });
  ASSERT_NE(ball, nullptr);
  float t = static_cast<float>(heard.delay) + SimWorld::kFrame;
  EXPECT_TRUE(Vector3::ApproxEqual(ball->CnnBll->localPosition(), ballistics::FlightPoint(heard.speed, heard.angle, t), 1e-3f))
      << ball->CnnBll->localPosition();
}

// Each call is taken only from the sender the message table names; anything else is dropped
// on every phone.
TEST_F(ShotsTest, CallsFromTheWrongSenderAreDroppedEverywhere) {
  Device& a = join("a", "Etruscan", {0, 0, 0}, 0);
  Device& b = join("b", "Etruscan", {0, 0, -300}, 90);
  Device& c = join("c", "Etruscan", {0, 0, 300}, 270);
  int ai = aiShip(a, {300, 0, 300}, 100);
  world.run(2.0f);
  int victim = viewOfMine(a), attacker = viewOfMine(b);
  auto send = [&](Device& from, int view, auto... call) {
    on(from, [&] {
      PhotonNetwork::ins().Find(view)->RPC(call...);
      return 0;
    });
  };
  // b, not the owner: a course, a spawn, a death, points, a name for a's ship.
  send(b, victim, "startShipRotation", net::Target::all(), true, Vector3(999, 0, 999), engine::Quaternion::identity(),
       Vector3(), Vector3(999, 0, 999));
  send(b, victim, "DestroyShip", net::Target::all(), true);
  send(b, victim, "sincPoints", net::Target::all(), true, 1000);
  send(b, victim, "sincMyName", net::Target::all(), true, std::string("HACKED"));
  // c claims a hit for b's ship, and b one for the room's AI ship.
  send(c, victim, "ApplyDamage", net::Target::all(), false, 30, attacker);
  send(b, victim, "ApplyDamage", net::Target::all(), false, 40, ai);
  world.run(1.5f);
  for (Device* d : {&a, &b, &c}) {
    ShipController& ship = *shipOf(*d, victim);
    EXPECT_EQ(ship.CurentHealth(), 100) << d->name();
    EXPECT_EQ(ship.GetComponent<ShipGameStats>()->Deaths(), 0) << d->name();
    EXPECT_EQ(ship.GetComponent<ShipGameStats>()->Points(), 0) << d->name();
    EXPECT_EQ(ship.GetComponent<ShipGameStats>()->Name, "a") << d->name();
    EXPECT_LT(ship.transform().position().x, 100) << d->name();
  }
  // The attacker's owner may report its own hit.
  send(b, victim, "ApplyDamage", net::Target::all(), false, 25, attacker);
  world.run(0.5f);
  for (Device* d : {&a, &b, &c}) EXPECT_EQ(shipOf(*d, victim)->CurentHealth(), 75) << d->name();
}

}  // namespace
