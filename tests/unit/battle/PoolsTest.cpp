// The effect and projectile pools: 50 made up front, grown when all are busy, the ammunition
// choice per device, view-distance culling, the splash-sound throttle and the fire limit.
#include <gtest/gtest.h>

#include "BattleDevice.h"
#include "game/battle/weapons/BallLongRange.h"
#include "game/battle/weapons/BallShortRange.h"
#include "engine/render/Camera.h"
#include "game/battle/weapons/ChooseAttack.h"
#include "game/battle/weapons/GunRPC.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/battle/weapons/PooledSound.h"
#include "game/scenes/BattleTemplates.h"

using namespace game;
using battle_test::BattleDevice;
using engine::Vector3;

namespace {

// Exercises the effect and projectile pools on one simulated device. Each test gets its own
// BattleDevice from the fixture, so pools, sounds and particle totals start fresh. Work on game
// objects goes through d.on, and time moves on when a test calls d.frames or d.seconds. The checks
// then read what the shared ParticleEfects instance holds: list sizes, active flags, parents and
// running emission totals. Effect positions are built from the main camera, because view distance
// decides whether an effect is made.
class PoolsTest : public ::testing::Test {
 protected:
  BattleDevice d;
  ParticleEfects& fx() { return *d.on([] { return ParticleEfects::Instance(); }); }
  Vector3 camera() { return engine::Camera::main(d.device)->transform().position(); }
};

TEST_F(PoolsTest, TheFiftyFirstBallInFlightIsMadeAndHandedOut) {
  ParticleEfects& p = fx();
  ASSERT_EQ(p.LongRangeBalls.size(), 50u);
  ASSERT_EQ(p.ShortRangeBalls.size(), 50u);
  ASSERT_EQ(p.HarpoonBalls.size(), 50u);
  for (const auto& o : p.LongRangeBalls) EXPECT_FALSE(o->activeSelf()) << "made idle";
  std::vector<engine::GameObject*> busy;
  d.on([&] {
    // None of these balls is returned during the loop, so the 50 ready ones run out and the last
    // call has to add one. The new ball sits at the back of the list, which is what the checks
    // below rely on.
    for (int i = 0; i < 51; ++i) busy.push_back(&p.GetLongRangeBall());
  });
  EXPECT_EQ(p.LongRangeBalls.size(), 51u);
  EXPECT_TRUE(busy.back()->activeSelf());
  EXPECT_EQ(busy.back()->transform().parent(), nullptr);
  EXPECT_EQ(busy.back(), p.LongRangeBalls.back().get());
  // One comes back and is the next one handed out.
  d.on([&] { busy[7]->GetComponent<Cannonball>()->autoDestruckt(); });
  // The parent shows who holds a ball: none while it is in flight, the pool's transform once it
  // has been put away.
  EXPECT_EQ(busy[7]->transform().parent(), p.Pool.get());
  // The other 50 balls are still busy, so the returned one is the only idle candidate and the list
  // must stay at 51.
  EXPECT_EQ(d.on([&] { return &p.GetLongRangeBall(); }), busy[7]);
  EXPECT_EQ(p.LongRangeBalls.size(), 51u);
}

TEST_F(PoolsTest, WithHarpoonsChosenALongRangeShotFliesAsAHarpoonOnThisDevice) {
  ParticleEfects& p = fx();
  d.on([&] {
    auto& choice = d.device.scene().CreateGameObject("ChooseAttack").AddComponent<ChooseAttack>();
    choice.SetHarpoon();
    engine::GameObject& h = p.GetLongRangeBall();
    EXPECT_EQ(&h, p.HarpoonBalls.front().get());
    choice.RemoveHarpoon();
    // The earlier request was met from the harpoon list, so the first long-range ball is still
    // idle and comes out first.
    EXPECT_EQ(&p.GetLongRangeBall(), p.LongRangeBalls.front().get());
    // A second choice removes itself: the first one keeps the role.
    auto& second = d.device.scene().CreateGameObject("ChooseAttack").AddComponent<ChooseAttack>();
    EXPECT_EQ(ChooseAttack::instance(), &choice);
    // Destruction is deferred, which is why the second component can still be read here.
    EXPECT_TRUE(second.gameObject().destroyPending());
  });
}

// The smoke trails: one puff per ball in flight per physics step, from the step after it
// woke, in the order the balls woke, and none from a ball put away or destroyed mid-flight.
TEST_F(PoolsTest, EveryBallInFlightPuffsOncePerPhysicsStepUntilItIsPutAwayOrDestroyed) {
  ParticleEfects& p = fx();
  const Vector3 c = camera();
  std::vector<BallLongRange*> balls;
  d.on([&] {
    for (int i = 0; i < 3; ++i) {
      // Start points at x offsets of -20, 0 and 20 from the camera make the order by x equal the
      // wake order, so the puffs can later be matched to balls by position.
      const Vector3 from = c + Vector3(-20.0f + 20.0f * static_cast<float>(i), 0.0f, 40.0f);
      balls.push_back(BallLongRange::Launch(from, from + Vector3(0.0f, -30.0f, 200.0f), 200.0f, 10, nullptr));
    }
  });
  ASSERT_NE(balls[2], nullptr);
  auto puffs = [&] { return p.BallLongRangeSmoke->totalEmitted(); };
  auto stepsOf = [&](int frames) {
    // Frames and physics steps need not match one to one, so the steps that really ran are counted
    // and the expected puffs follow from them: 3 balls over 6 steps give 18.
    const std::uint64_t before = d.device.time().fixedStepCount;
    d.frames(frames);
    return d.device.time().fixedStepCount - before;
  };
  std::uint64_t before = puffs();
  const std::uint64_t steps = stepsOf(6);
  ASSERT_GT(steps, 0u);
  EXPECT_EQ(puffs() - before, 3 * steps);
  // A frame with one physics step: its puffs stand where the balls were when it began.
  Vector3 at;
  // The position is read before each frame, and the loop repeats until a frame holds exactly one
  // step. With two steps the list could hold puffs from both, and with none the sample would
  // belong to no puff.
  do at = d.on([&] { return balls[2]->CnnBll->position(); });
  while (stepsOf(1) != 1);
  const auto& last = d.on([&]() -> const std::vector<engine::EmissionRequest>& { return p.BallLongRangeSmoke->requests(); });
  ASSERT_EQ(last.size(), 3u);
  EXPECT_LT(last[0].point.x, last[1].point.x) << "in the order the balls woke";
  EXPECT_LT(last[1].point.x, last[2].point.x);
  // Exact equality works because the puff is emitted at the position the ball had before that step
  // moved it.
  EXPECT_EQ(last[2].point, at) << "at the visible ball";

  d.on([&] {
    // The two ways a flight can end early: put back in the pool, or destroyed outright. Both must
    // take the ball off the list of smoke trails.
    balls[0]->autoDestruckt();
    d.device.scene().Destroy(balls[1]->gameObject());
  });
  d.frames(1);  // the destroyed ball goes at the end of this frame
  EXPECT_EQ(p.smokeTrails().size(), 1u);
  before = puffs();
  const std::uint64_t later = stepsOf(6);
  EXPECT_EQ(puffs() - before, later) << "only the ball still flying";
  // The device ends with that ball in flight.
}

TEST_F(PoolsTest, TenSplashesWithinAFewHundredthsGiveTenSplashesAndOneSound) {
  ParticleEfects& p = fx();
  d.frames(1);
  std::uint64_t before = p.WaterSplashParticles->totalEmitted();
  d.on([&] {
    for (int i = 0; i < 10; ++i) p.PlayWaterSplashAtPoint(camera() + Vector3(static_cast<float>(i), -20, 40));
  });
  // Fifteen drops and two wave rings per splash, so ten splashes give 150 and 20. The throttle
  // holds back the sound and leaves the particles alone.
  EXPECT_EQ(p.WaterSplashParticles->totalEmitted(), before + 150);
  EXPECT_EQ(p.WaterSplashWaveParticles->totalEmitted(), 20u);
  EXPECT_EQ(p.sounds().size(), 1u);
  EXPECT_FALSE(p.isWaterSplashSoundReady);
  d.frames(4);  // 0.067 s
  EXPECT_TRUE(p.isWaterSplashSoundReady) << "ready again 0.05 s later";
}

TEST_F(PoolsTest, AnExplosionBeyondItsViewDistanceMakesNeitherSoundNorParticles) {
  ParticleEfects& p = fx();
  d.frames(1);
  Vector3 dir{0, 0, 1};
  // Half a unit beyond the limit and then half a unit inside it, straight along z from the camera,
  // so the distance alone decides the outcome.
  d.on([&] { p.PlayExplosionAtPoint(camera() + dir * (p.ExplosionViewDistance + 0.5f)); });
  EXPECT_EQ(p.ExplosionParticles->totalEmitted(), 0u);
  EXPECT_EQ(p.sounds().size(), 0u);
  d.on([&] { p.PlayExplosionAtPoint(camera() + dir * (p.ExplosionViewDistance - 0.5f)); });
  EXPECT_EQ(p.ExplosionParticles->totalEmitted(), 20u);
  EXPECT_EQ(p.sounds().size(), 1u);
}

TEST_F(PoolsTest, PastItsVoicesASoundTakesOverTheOneThatStartedFirst) {
  ParticleEfects& p = fx();
  d.frames(1);
  const Vector3 near = camera() + Vector3(0, -20, 40);
  // Explosions are not throttled: each asks for a voice of its own.
  d.on([&] {
    for (std::size_t i = 0; i < SoundPool::kVoices; ++i) p.PlayExplosionAtPoint(near + Vector3(static_cast<float>(i), 0, 0));
  });
  ASSERT_EQ(p.sounds().size(), SoundPool::kVoices);
  // This second separates the first play's end from the newest one's. For a clip of length L the
  // old play would end at L and the new one at L + 1, counted from the first start.
  d.seconds(1.0f);
  d.on([&] { p.PlayExplosionAtPoint(near + Vector3(-5, 0, 0)); });
  EXPECT_EQ(p.sounds().size(), SoundPool::kVoices) << "the pool stops growing";
  // The first voice now plays the newest explosion, for its whole length.
  std::vector<PooledSound*> voices;
  // Passing true includes inactive objects, so voices that have finished are listed as well.
  p.Pool->gameObject().GetComponentsInChildren(voices, true);
  ASSERT_FALSE(voices.empty());
  EXPECT_FLOAT_EQ(voices.front()->transform().position().x, near.x - 5);
  // This stops 0.1 s before the new play ends, which is 0.9 s after the earlier play would have
  // ended. The next 0.2 s crosses the new end.
  d.seconds(BattleClips::of(d.device).explosion->length() - 0.1f);
  EXPECT_TRUE(voices.front()->gameObject().activeSelf()) << "its earlier play no longer ends it";
  d.seconds(0.2f);
  EXPECT_FALSE(voices.front()->gameObject().activeSelf());
}

TEST_F(PoolsTest, FireAndSmokeAlternateOverEveryBurningSpot) {
  ParticleEfects& p = fx();
  d.frames(1);
  d.on([&] {
    for (int i = 0; i < 4; ++i) p.PlayShipsFireAtPoint(camera() + Vector3(0, 0, 20));
  });
  EXPECT_EQ(p.ShipsFire->totalEmitted(), 4u);
  // Every call makes fire and every second call adds smoke, so four calls give four and two.
  EXPECT_EQ(p.ShipsFireSmoke->totalEmitted(), 2u);
}

TEST_F(PoolsTest, ASixthBurningSpotOnAShipRemovesTheOldest) {
  ShipController& shooter = d.ship("AI_nina", {0, 0, 0});
  ShipController& target = d.ship("AI_empress", {0, 0, 100});
  // Health far above what six hits can take keeps the target afloat for the whole test.
  target.setHealth(100000);
  target.setCurentHealth(100000);
  std::vector<engine::GameObject*> fires;
  for (int i = 0; i < 6; ++i) {
    Vector3 from = target.transform().position() + Vector3(0, 2, -40);
    d.on([&] { shooter.GetComponent<GunRPC>()->ShootSR(from, engine::Quaternion::identity(), 0, 60, 1, {1, d.device.time().time}); });
    // The second lets the ball land and light its fire before the next shot. The newest fire is
    // the last child, so the list below is in order of lighting.
    d.seconds(1);
    ASSERT_GE(target.Flames->childCount(), 1);
    fires.push_back(&target.Flames->GetChild(target.Flames->childCount() - 1)->gameObject());
  }
  EXPECT_EQ(target.Flames->childCount(), 5);
  EXPECT_EQ(&target.Flames->GetChild(0)->gameObject(), fires[1]) << "the oldest went";
  EXPECT_FALSE(fires[0]->activeSelf());
  EXPECT_EQ(fires[0]->transform().parent(), fx().Pool.get()) << "back to the pool";
}

}  // namespace
