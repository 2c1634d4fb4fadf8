// The batteries: barrels in turn, each reloading on its own; the range rule of a long-range
// shot; the broadside's speed and elevation; the barrels the player has bought.
#include <gtest/gtest.h>

#include "BattleDevice.h"
#include "game/battle/weapons/Ballistics.h"
#include "game/battle/weapons/Gun.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/PhotonView.h"

using namespace game;
using battle_test::BattleDevice;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Records the shots a ship sends, beside its relay.
struct ShotLog : engine::Component {
  // Arguments of one ShootLR call. The fields stand in the order the call sends them, because lr
  // fills them by position.
  struct Long {
    Vector3 from, aim;
    float distance;
    int damage;
  };
  // Arguments of one ShootSR call, again filled by position. The angle is the barrel's elevation
  // in degrees and is sent apart from the heading.
  struct Short {
    Vector3 from;
    Quaternion heading;
    float angle, speed;
    int damage;
  };
  std::vector<Long> longShots;
  std::vector<Short> shortShots;
  // Adds its handlers to the ship's own PhotonView under the names the guns call. Only shots sent
  // after this has run are recorded, so the log must be attached before the first shot.
  void Awake() override {
    auto* view = GetComponent<PhotonView>();
    view->AddRpc("ShootLR", Sender::Owner, *this, &ShotLog::lr);
    view->AddRpc("ShootSR", Sender::Owner, *this, &ShotLog::sr);
  }
  void lr(Vector3 from, Vector3 aim, float distance, int damage) { longShots.push_back({from, aim, distance, damage}); }
  void sr(Vector3 from, Quaternion heading, float angle, float speed, int damage) {
    shortShots.push_back({from, heading, angle, speed, damage});
  }
};

// Finds a ship's battery by its kind. It throws when there is none, which ends the test at once
// instead of handing back a null to dereference.
Gun& battery(ShipController& ship, GunType kind) {
  std::vector<Gun*> guns;
  ship.gameObject().GetComponentsInChildren<Gun>(guns, true);
  for (Gun* g : guns)
    if (g->ThisGun == kind) return *g;
  throw std::logic_error("no such battery");
}

// The log pointer is null until ship() has run, and each further call points it at the newest
// ship's log.
class GunTest : public ::testing::Test {
 protected:
  BattleDevice d;
  ShotLog* log = nullptr;

  // Puts a player's ship into play with a given number of bought barrels. The counts are stored
  // before the ship is created because its batteries set themselves up from them; one number
  // serves both sides.
  ShipController& ship(const char* name, int deckGuns = 2, int sideGuns = 3, Vector3 at = {}) {
    d.on([&] {
      SecurePlayerPrefs::Set(keys::NumbLongRangeGuns, deckGuns);
      SecurePlayerPrefs::Set(keys::NumbLeftShortRangeGuns, sideGuns);
      SecurePlayerPrefs::Set(keys::NumbRightShortRangeGuns, sideGuns);
    });
    ShipController& s = d.ship(name, at);
    log = d.on([&] { return &s.gameObject().AddComponent<ShotLog>(); });
    return s;
  }
};

TEST_F(GunTest, FourDeckBarrelsFireInTurnAndTheFifthShotWaitsForTheFirstBarrel) {
  ShipController& s = ship("black_pearl", 4);
  Gun& deck = battery(s, GunType::LongRangeGun);
  ASSERT_EQ(deck.Guns.size(), 4u);
  EXPECT_FLOAT_EQ(deck.RateOfFire(), 6.5f);
  Vector3 target = s.transform().position() + Vector3(0, 0, 100);
  std::vector<Vector3> muzzles;
  for (int i = 0; i < 5; ++i) {
    // Noted before firing, since a shot moves gunIndex on to the next barrel.
    muzzles.push_back(deck.muzzle(deck.gunIndex)->position());
    d.on([&] { deck.ShootLongRange(target, false); });
    d.frames(1);
  }
  // The fifth attempt comes only four frames after barrel 0 fired, so it sends nothing.
  ASSERT_EQ(log->longShots.size(), 4u) << "four quick shots, then barrel 0 is still reloading";
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Vector3::ApproxEqual(log->longShots[i].from, muzzles[i], 0.5f)) << i;
  // The index went 1, 2, 3 and wrapped to 0. The refused fifth shot left it there, so the guns
  // wait for barrel 0 and don't skip it.
  EXPECT_EQ(deck.gunIndex, 0);
  // Barrel 0 fired 4 frames before the others' last; it is ready RateOfFire seconds after it fired.
  d.frames(static_cast<int>(6.5f * 60) - 6);
  // Barrel 0 has now seen 5 frames in the loop and 384 after it: 389 of the 390 that 6.5 s take.
  d.on([&] { deck.ShootLongRange(target, false); });
  EXPECT_EQ(log->longShots.size(), 4u) << "not yet";
  // Three more frames make 392, just past the reload time.
  d.frames(3);
  d.on([&] { deck.ShootLongRange(target, false); });
  EXPECT_EQ(log->longShots.size(), 5u) << "reloaded after 6.5 s counted frame by frame";
  EXPECT_EQ(deck.gunIndex, 1);
}

TEST_F(GunTest, ALongRangeShotBeyondRangeGoesAsFarAsTheRangeAllows) {
  ShipController& s = ship("Etruscan");
  Gun& deck = battery(s, GunType::LongRangeGun);
  const float range = deck.MaxRange();
  ASSERT_FLOAT_EQ(range, 150);
  Vector3 ship = s.transform().position();
  Vector3 inRange = ship + Vector3(0, 0, 100);
  Vector3 atRange = ship + Vector3(range, 0, 0);
  Vector3 beyond = ship + Vector3(0, 0, 400);
  // Both shots go in one step with no frame between them, so the ship hasn't moved and the range
  // is still measured from the position read above. They use up both of this ship's deck barrels.
  d.on([&] {
    deck.ShootLongRange(inRange, false);
    deck.ShootLongRange(atRange, false);
  });
  ASSERT_EQ(log->longShots.size(), 2u);
  EXPECT_EQ(log->longShots[0].aim, inRange);
  EXPECT_FLOAT_EQ(log->longShots[0].distance, Vector3::Distance(log->longShots[0].from, inRange));
  EXPECT_EQ(log->longShots[0].damage, 20);
  // Exactly at the range: the second branch, the aim point kept, the distance limited.
  EXPECT_TRUE(Vector3::ApproxEqual(log->longShots[1].aim, atRange, 1e-3f));
  // Only an upper bound: the distance starts at the muzzle while the range was laid off from the
  // ship's centre, so it can come out a little shorter than 150.
  EXPECT_LE(log->longShots[1].distance, range);
  // Long enough for the 6.5 s reload of both barrels. The ship sails on meanwhile, which is why
  // its position and the far target are worked out again before the third shot.
  d.seconds(7);
  ship = s.transform().position();
  beyond = ship + Vector3(0, 0, 400);
  d.on([&] { deck.ShootLongRange(beyond, false); });
  ASSERT_EQ(log->longShots.size(), 3u);
  // A target 400 ahead is pulled back along the same line to 150 from the ship.
  EXPECT_TRUE(Vector3::ApproxEqual(log->longShots[2].aim, ship + Vector3(0, 0, range), 1e-2f));
  EXPECT_FLOAT_EQ(log->longShots[2].distance, range);
}

TEST_F(GunTest, TheLocalPlayerFiresFromTheBarrelsBoughtUpToTheShipsOwn) {
  // The smaller of bought and carried counts: 3 deck barrels as bought, but 7 a side although 10
  // were bought.
  ShipController& big = ship("rotterdam", 3, 10);
  EXPECT_EQ(battery(big, GunType::LongRangeGun).Guns.size(), 3u);
  EXPECT_EQ(battery(big, GunType::LeftGuns).Guns.size(), 7u) << "rotterdam carries 7 a side";
  // Nine of each were bought, yet this ship has room for 2 on deck and 3 a side.
  ShipController& small = ship("Etruscan", 9, 9, {0, 0, 600});
  EXPECT_EQ(battery(small, GunType::LongRangeGun).Guns.size(), 2u);
  EXPECT_EQ(battery(small, GunType::RightGuns).Guns.size(), 3u);
  // AI ships use their template's barrels.
  ShipController& ai = d.ship("AI_rotterdam", {500, 0, 0});
  EXPECT_EQ(battery(ai, GunType::LongRangeGun).Guns.size(), 6u);
}

TEST_F(GunTest, ABroadsideFiresAtTheAimedElevationWithTheRangesSpeed) {
  ShipController& s = ship("Etruscan");
  Gun& left = battery(s, GunType::LeftGuns);
  ASSERT_EQ(left.Guns.size(), 3u);
  // Raise the first barrel by 10 degrees.
  left.Guns[0]->Find("Cannon Holder/Cannon")->setLocalRotation(Quaternion::Euler(-10, 0, 0));
  d.on([&] { left.ShootShortRange(); });
  ASSERT_EQ(log->shortShots.size(), 1u);
  const ShotLog::Short& shot = log->shortShots[0];
  // The barrel was pitched by -10, and elevation is counted upwards, so the shot leaves at +10.
  EXPECT_NEAR(shot.angle, 10.0f, 1e-3f);
  // sqrt(50 x 10 / sin 60) is about 24.03. The speed follows from the range and the highest
  // elevation alone, so a barrel raised to just 10 degrees fires at the same speed and falls short
  // of 50.
  EXPECT_NEAR(shot.speed, std::sqrt(50.0f * 10.0f / std::sin(60.0f * engine::Mathf::Deg2Rad)), 1e-3f)
      << "the speed that lands a shot at the highest elevation (30) at MaxRange";
  EXPECT_EQ(shot.damage, 10);
  // The heading turns about the vertical only: the left broadside points to the ship's left.
  Vector3 f = shot.heading * Vector3::forward();
  EXPECT_NEAR(f.y, 0.0f, 1e-4f);
  // The ship was placed with no yaw, so its left is -x.
  EXPECT_NEAR(f.x, -1.0f, 1e-3f);
  EXPECT_EQ(left.gunIndex, 1);
}

TEST_F(GunTest, ARestartReadiesEveryBarrelAndKeepsTheBarrelIndex) {
  ShipController& s = ship("Etruscan");
  Gun& right = battery(s, GunType::RightGuns);
  // Two shots without a frame between them start the reload of barrels 0 and 1 and leave the index
  // at the third.
  d.on([&] {
    right.ShootShortRange();
    right.ShootShortRange();
  });
  EXPECT_EQ(right.gunIndex, 2);
  EXPECT_FALSE(right.gunShootTimes[0].IsReady);
  d.on([&] { right.RestartGuns(); });
  for (const GunShootTime& g : right.gunShootTimes) EXPECT_TRUE(g.IsReady);
  // Only the reloads are reset; the next shot still comes from the third barrel.
  EXPECT_EQ(right.gunIndex, 2);
  EXPECT_EQ(right.BulletCount, 100);
  EXPECT_FLOAT_EQ(right.shootIndicator->fillAmount(), 0.0f);
}

TEST_F(GunTest, WithOneBarrelTheIndicatorFollowsItsReload) {
  ShipController& s = ship("Etruscan", 1);
  Gun& deck = battery(s, GunType::LongRangeGun);
  // The indicator checks below rest on there being a single barrel, with no second one ready to
  // fire.
  ASSERT_EQ(deck.Guns.size(), 1u);
  d.on([&] { deck.ShootLongRange(s.transform().position() + Vector3(0, 0, 80), false); });
  // 3.25 s is 195 of the 390 frames of a reload, hence a fill of one half.
  d.seconds(3.25f);
  EXPECT_NEAR(deck.shootIndicator->fillAmount(), 0.5f, 0.02f) << "half reloaded";
  // 405 frames in all, past the reload. Ready shows as an empty indicator, not a full one, so it
  // drops back to 0.
  d.seconds(3.5f);
  EXPECT_FLOAT_EQ(deck.shootIndicator->fillAmount(), 0.0f) << "ready";
}

}  // namespace
