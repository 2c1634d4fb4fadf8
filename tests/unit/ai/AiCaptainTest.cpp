// The networked AI captain's rules on one offline device (which is always the master).
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/battle/ai/AI.h"
#include "game/battle/weapons/Gun.h"
#include "game/shared/Layers.h"
#include "game/shared/PhotonView.h"
#include "unit/battle/BattleDevice.h"

using namespace engine;
using namespace game;
using battle_test::BattleDevice;

namespace {

// Counts the deck shots an AI ship sends, with the time of each.
struct ShotCounter : Component {
  std::vector<float> times;
  void Awake() override { GetComponent<PhotonView>()->AddRpc("ShootLR", Sender::Anyone, *this, &ShotCounter::shot); }
  void shot(Vector3, Vector3, float, int) { times.push_back(Time::time()); }
};

class AiCaptainTest : public ::testing::Test {
 protected:
  BattleDevice world;
  ShipController& captain = world.ship("AI_Etruscan", {0, 0, 0});
  AI& ai = *captain.GetComponent<AI>();

  Transform* target() {
    return world.on([&] { return ai.chooseTarget(); });
  }
  // A mountain: a box on the mountains layer.
  void mountain(Vector3 at, Vector3 size) {
    world.on([&] {
      GameObject& m = world.device.scene().CreateGameObject("Mountain");
      m.setLayer(game::Layers::Mountains);
      m.setTag("Mountain");
      m.transform().setPosition(at);
      m.AddComponent<BoxCollider>(size);
      return 0;
    });
  }
};

TEST_F(AiCaptainTest, ChoosesTheNearestEnemyWithinTheHorizon) {
  ShipController& far = world.ship("AI_nina", {0, 0, 120});
  ShipController& near = world.ship("AI_nina", {80, 0, 0});
  ASSERT_NE(target(), nullptr);
  EXPECT_EQ(&target()->root(), &near.transform());
  (void)far;

  // Only a ship 12000 units away: nobody to fight.
  world.on([&] {
    near.gameObject().SetActive(false);
    far.transform().setPosition({0, 0, 12000});
    return 0;
  });
  EXPECT_EQ(target(), nullptr);
}

TEST_F(AiCaptainTest, TeamMatesAreNeverTargets) {
  ShipController& mate = world.ship("AI_nina", {0, 0, 50});
  ShipController& enemy = world.ship("AI_nina", {0, 0, 400});
  world.on([&] {
    App42Data::GAME_TYPE() = GameType::TeamBattle;
    captain.Team = 1;
    mate.Team = 1;
    enemy.Team = 0;
    return 0;
  });
  EXPECT_EQ(&target()->root(), &enemy.transform());
  world.on([&] { return App42Data::GAME_TYPE() = GameType::FreeForAll; });
}

TEST_F(AiCaptainTest, TooCloseItSteersToTheSideFartherFromTheTarget) {
  ShipController& enemy = world.ship("AI_nina", {-10, 0, 11});  // 15 units ahead-left
  ai.collisionDistance = 30;
  Vector3 destination;
  Transform* point = target();
  ASSERT_EQ(&point->root(), &enemy.transform());
  ASSERT_TRUE(world.on([&] { return ai.chooseCourse(*point, destination); }));
  Vector3 right = world.on([&] { return captain.transform().TransformPoint({20, 0, 0}); });
  EXPECT_LT(Vector3::Distance(destination, right), 0.01f) << destination;
}

TEST_F(AiCaptainTest, AMountainInTheWayOrAcrossTheCourseHoldsTheTurn) {
  // 10 m/s and 7 degrees/s: the tested course swings round in an arc of about 80 m radius.
  world.on([&] {
    captain.setSpeed(10);
    captain.setRotationSpeed(7);
    return 0;
  });
  ShipController& enemy = world.ship("AI_nina", {0, 0, 300});
  Transform* point = target();
  ASSERT_EQ(&point->root(), &enemy.transform());
  Vector3 destination;
  EXPECT_TRUE(world.on([&] { return ai.chooseCourse(*point, destination); })) << "open water";

  mountain({0, 0, 150}, {40, 60, 20});  // between the two ships
  EXPECT_FALSE(world.on([&] { return ai.chooseCourse(*point, destination); }));

  // Sideways the line to the target is clear, but the simulated course (it keeps sailing
  // ahead while it turns) runs into land.
  world.on([&] {
    enemy.transform().setPosition({300, 0, 0});
    return 0;
  });
  mountain({0, 0, 60}, {120, 60, 20});
  world.on([&] {
    world.device.scene().FindWithTag("Mountain")->SetActive(false);  // the first one
    return 0;
  });
  point = target();
  RaycastHit hit;
  EXPECT_FALSE(world.on([&] {
    return Physics::Linecast(captain.transform().position(), point->position(), LayerMask(game::Layers::mask(game::Layers::Mountains)), hit);
  })) << "the straight line is clear; hit " << (hit.collider ? hit.collider->gameObject().name() : "") << " at " << hit.point
      << " from " << captain.transform().position() << " to " << point->position();
  EXPECT_FALSE(world.on([&] { return ai.chooseCourse(*point, destination); }));
}

TEST_F(AiCaptainTest, LeadsTheTargetByItsFlightAndFiresVolleys) {
  ShipController& enemy = world.ship("AI_nina", {0, 0, 150});
  world.on([&] {
    enemy.setSpeed(10);
    ai.accuracy = 0;
    ai.LongRangeGun->MinRange = 10;
    ai.LongRangeGun->setMaxRange(400);
    return 0;
  });
  Transform* point = target();
  float T = ai.LongRangeGun->CannonBallFlightTime();
  world.on([&] {
    ai.aimedShot(*point);
    return 0;
  });
  EXPECT_NEAR(point->localPosition().z, 5 + T * 10, 1e-4f) << "flight " << T << " s";
  EXPECT_NEAR(point->localPosition().x, 0, 1e-4f);

  // Volleys of three, 0.1 to 1 s apart, then 5 to 10 s of silence.
  ShotCounter* counter = world.on([&] { return &captain.gameObject().AddComponent<ShotCounter>(); });
  world.on([&] {
    ai.NumbOfLongRGuns = 3;
    ai.StartAi();
    return 0;
  });
  world.seconds(40);
  ASSERT_GE(counter->times.size(), 6u);
  EXPECT_GE(counter->times[0], 5.0f - 0.05f) << "a first wait of 5 to 10 s";
  for (std::size_t i = 0; i + 1 < counter->times.size(); ++i) {
    float gap = counter->times[i + 1] - counter->times[i];
    if ((i + 1) % 3 == 0)
      EXPECT_GE(gap, 5.0f) << "silence after a volley";
    else
      EXPECT_TRUE(gap >= 0.09f && gap <= 1.05f) << "within a volley: " << gap;
  }
}

}  // namespace
