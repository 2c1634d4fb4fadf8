// The destruction and reward effects: the gold flight and its credit, the explosion, wreck
// parts and debris.
#include <chrono>

#include <gtest/gtest.h>

#include "BattleDevice.h"
#include "engine/physics/Collision.h"
#include "engine/render/Renderer.h"
#include "game/battle/ship/EarnedGold.h"
#include "game/battle/ship/ExplosionShipParts.h"
#include "game/battle/ship/FlyingParts.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/services/SecurePlayerPrefs.h"

using namespace game;
using battle_test::BattleDevice;
using engine::Vector3;

namespace {

// The helpers wrap the lookups these tests share. The prefab pool and the secure store are reached
// through the current device, hence the d.on around them, while the scene objects are reached
// through the device itself.
class EffectsTest : public ::testing::Test {
 protected:
  BattleDevice d;
  int gold() { return d.on([] { return SecurePlayerPrefs::Get(keys::ZLATO); }); }
  // Takes a gold popup from the pool. Two calls in a row must give two different popups even if
  // neither flight has started, which the test with two flights depends on.
  EarnedGold& popup() {
    return *d.on([] { return ParticleEfects::Instance()->GetGoldToGet()->GetComponent<EarnedGold>(); });
  }
  engine::Animator& counter() { return *d.device.scene().Find("Canvas/Gold")->GetComponent<engine::Animator>(); }
  engine::GameObject& water() { return *d.skeleton.water; }
};

TEST_F(EffectsTest, GoldIsCreditedWhenItsFlightLandsAndNotBefore) {
  EarnedGold& g = popup();
  d.on([&] { g.StartAnimation({100, 100, 0}, 45); });
  EXPECT_EQ(g.GoldTxt->text(), "45");
  // 1.9 s is 114 frames and the next 0.2 s adds 12, so the two checks bracket a landing at about 2
  // s.
  d.seconds(1.9f);
  EXPECT_EQ(gold(), 0);
  d.seconds(0.2f);
  EXPECT_EQ(gold(), 45);
  EXPECT_TRUE(d.state().IsSaveScore);
  // The credit also goes to yearly and monthly totals, whose keys come from the calendar date in
  // UTC and not from the device's own clock.
  auto today = std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  keys::PeriodKeys period = keys::periodKeys(today);
  EXPECT_EQ(d.on([&] { return SecurePlayerPrefs::Get(period.yearPoints()); }), 45);
  EXPECT_EQ(d.on([&] { return SecurePlayerPrefs::Get(period.monthPoints()); }), 45);
  EXPECT_TRUE(Vector3::ApproxEqual(g.transform().position(), g.endPos, 1e-2f)) << "at the gold counter";
  d.frames(2);
  EXPECT_FALSE(g.gameObject().activeSelf()) << "back to the pool";
}

TEST_F(EffectsTest, AFlightCutShortCreditsNothing) {
  EarnedGold& g = popup();
  d.on([&] { g.StartAnimation({100, 100, 0}, 45); });
  d.seconds(1.0f);
  // Stopped halfway through its flight. The 2 s that follow run well past the moment it would have
  // landed, so a credit that was merely late would show up too.
  d.on([&] { g.gameObject().SetActive(false); });  // the scene changes under it
  d.seconds(2.0f);
  EXPECT_EQ(gold(), 0);
}

TEST_F(EffectsTest, TwoFlightsLandingTogetherPulseTheCounterOnce) {
  // The entry count only has meaning as a difference, so it is taken before either flight starts.
  std::uint64_t entries = counter().stateEntries();
  EarnedGold& a = popup();
  EarnedGold& b = popup();
  d.on([&] { a.StartAnimation({100, 100, 0}, 10); });
  // Three frames put the landings 0.05 s apart, close enough for the second to arrive during the
  // first one's pulse. Both amounts must still be credited: 10 + 20 = 30.
  d.frames(3);
  d.on([&] { b.StartAnimation({300, 100, 0}, 20); });
  d.seconds(2.2f);
  EXPECT_EQ(gold(), 30);
  EXPECT_EQ(counter().stateEntries(), entries + 1) << "the second landed while the first pulse played";
}

TEST_F(EffectsTest, TheExplosionHidesItsHullAndGoesAfterTenSeconds) {
  engine::GameObject* boom = d.on([&] {
    return d.device.templates().Instantiate("ShipExplosion", {0, 0, 50}, engine::Quaternion::identity());
  });
  ASSERT_NE(boom, nullptr);
  // The raw pointer can't tell whether the object still exists; the Ref turns false once it is
  // destroyed.
  engine::Ref<engine::GameObject> ref(boom);
  d.frames(2);
  std::vector<engine::MeshRenderer*> hull;
  boom->transform().Find("Ship")->gameObject().GetComponentsInChildren<engine::MeshRenderer>(hull, true);
  // Without this check an empty list would let the loop below pass with nothing tested.
  ASSERT_FALSE(hull.empty());
  for (auto* r : hull) EXPECT_FALSE(r->enabled());
  // 2 + 588 frames are 9.83 s, just short of the ten; 18 more make 10.13 s, just past them.
  d.seconds(9.8f);
  EXPECT_TRUE(ref);
  d.seconds(0.3f);
  EXPECT_FALSE(ref) << "wreck parts and all";
}

TEST_F(EffectsTest, AWreckPartIgnoresTheWaterInItsFirstHalfSecondThenSinks) {
  auto& part = *d.on([&] {
    engine::GameObject& o = d.device.scene().CreateGameObject("part");
    o.transform().setPosition({0, 0, 30});
    return &o.AddComponent<ExplosionShipParts>();
  });
  // The contact is built by hand and given straight to the handler, so its moment is exact and no
  // physics has to bring the part to the water. At 0.3 s it is ignored, at 0.6 s it counts.
  engine::Collision touch{.gameObject = &water(), .contactPoint = {0, 0, 30}};
  d.seconds(0.3f);
  d.on([&] { part.OnCollisionEnter(touch); });
  EXPECT_FALSE(part.isSink);
  d.seconds(0.3f);
  d.on([&] { part.OnCollisionEnter(touch); });
  EXPECT_TRUE(part.isSink);
  d.seconds(1.0f);
  // 2 units a second straight down, from the end of its current 0.1-s smoke wait.
  EXPECT_NEAR(part.transform().position().y, -1.9f, 0.12f);
}

TEST_F(EffectsTest, DebrisSinksSlowlyAfterItsSplashAndGoesAtThreeUnitsDown) {
  auto& piece = *d.on([&] {
    engine::GameObject& o = d.device.scene().CreateGameObject("debris");
    return &o.AddComponent<FlyingParts>();
  });
  engine::Ref<engine::GameObject> ref(piece.gameObject());
  engine::Collision touch{.gameObject = &water(), .contactPoint = {}};
  d.on([&] { piece.OnCollisionEnter(touch); });
  // 2 units in 10 s is 0.2 units a second, so the limit of 3 units is reached at 15 s; the second
  // wait ends at 15.1 s.
  d.seconds(10.0f);
  ASSERT_TRUE(ref);
  EXPECT_NEAR(piece.transform().position().y, -2.0f, 0.02f);
  d.seconds(5.1f);
  EXPECT_FALSE(ref);
}

}  // namespace
