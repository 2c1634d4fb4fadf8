// The battle camera's touches: a quick tap on the water steers, a drag aims the active
// battery within its limits, the deck aim holds its bearing while the ship turns.
#include <gtest/gtest.h>

#include "HudDevice.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/Layers.h"

using namespace game;
using hud_test::HudDevice;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kFinger = 3;

class TouchControlTest : public ::testing::Test {
 protected:
  HudDevice d;

  // A finger put down at `from`, moved a little (the drag starts there), then to `to`.
  void drag(Vector2 from, Vector2 to) {
    d.input().TouchDown(kFinger, from);
    d.frames(1);
    d.input().TouchMove(kFinger, from + Vector2(0, 1));
    d.frames(1);
    d.input().TouchMove(kFinger, to);
    d.frames(1);
  }
  void lift(Vector2 at) {
    d.input().TouchUp(kFinger, at);
    d.frames(1);
  }
  float screenHeight() { return static_cast<float>(engine::Screen::of(d.device).height); }
};

TEST_F(TouchControlTest, ATapShorterThanFifteenHundredthsOfASecondSteersTheShipToTheWaterUnderIt) {
  struct Case {
    float held;
    bool island;  // land stands on the water under the tap
    bool steers;
  };
  for (Case c : {Case{0.14f, false, true}, Case{0.16f, false, false}, Case{0.14f, true, false}}) {
    HudDevice fresh;
    ShipController& ship = fresh.playerShip();
    fresh.seconds(1.5f);  // the flag of the spawn's course has gone
    ASSERT_FALSE(ship.DirectionFlag->gameObject().activeSelf());
    const Vector2 at{500, 330};  // the water ahead of the bow, clear of the hull and the buttons
    engine::Ray ray = fresh.on([&] { return engine::Camera::main()->ScreenPointToRay(at); });
    Vector3 water = ray.GetPoint(-ray.origin.y / ray.direction.y);
    if (c.island)
      fresh.on([&] {
        engine::GameObject& land = fresh.device.scene().CreateGameObject("Island");
        land.setLayer(Layers::Mountains);
        land.transform().setPosition(water);
        land.AddComponent<engine::BoxCollider>(Vector3(40, 20, 40));
      });
    fresh.input().TouchDown(kFinger, at);
    fresh.frames(1);
    fresh.input().TouchUp(kFinger, at);
    fresh.device.step(c.held);
    EXPECT_EQ(ship.DirectionFlag->gameObject().activeSelf(), c.steers) << c.held << (c.island ? " on land" : "");
    if (!c.steers) continue;
    // The flag stands where the tap's ray meets the water.
    EXPECT_LT(Vector3::Distance(ship.DirectionFlag->position(), water), 0.05f);
  }
}

TEST_F(TouchControlTest, ADragTurnsTheAimByAHundredTimesTheSensitivitySquaredPerScreenHeight) {
  d.on([] { SecurePlayerPrefs::Set(keys::AIM_SENSITIVITY, 2.0f); });
  d.playerShip();
  MyCamera& cam = d.camera();
  ASSERT_FLOAT_EQ(cam.Sensitivity, 2.0f);
  cam.MaxRotY = 180.0f;  // room to see the whole turn
  const float h = screenHeight();
  drag({400, 360}, {400 + h / 4, 361});
  EXPECT_NEAR(cam.rotationY, 100.0f, 0.01f) << "a quarter of the screen at sensitivity 2";
  EXPECT_NEAR(cam.CameraPivot->localEulerAngles().y, 100.0f, 0.01f);

  // The guns follow the pivot's yaw; the deck barrels stand 50 degrees above the aim.
  Gun& deck = hud_test::battery(*d.own, GunType::LongRangeGun);
  for (const auto& barrel : deck.Guns) {
    EXPECT_NEAR(barrel->localEulerAngles().y, 100.0f, 0.01f);
    float pitch = barrel->Find("Cannon Holder/Cannon")->localEulerAngles().x;
    EXPECT_NEAR(pitch, 360.0f + cam.rotationX - 50.0f, 0.01f);
  }
}

TEST_F(TouchControlTest, YawAndPitchStayWithinTheBatteryLimits) {
  d.playerShip();
  MyCamera& cam = d.camera();
  const float h = screenHeight();
  struct Case {
    Vector2 by;
    float yaw, pitch;
  };
  // Right turns right; up lowers the pitch, which raises the view.
  for (Case c : {Case{{3 * h, 0}, cam.MaxRotY, NAN}, Case{{-3 * h, 0}, -cam.MaxRotY, NAN},
                 Case{{0, 3 * h}, NAN, cam.MaxNegRotX}, Case{{0, -3 * h}, NAN, cam.MaxPosRotX}}) {
    drag({640, 360}, Vector2(640, 360) + c.by);
    if (!std::isnan(c.yaw)) {
      EXPECT_FLOAT_EQ(cam.rotationY, c.yaw);
    }
    if (!std::isnan(c.pitch)) {
      EXPECT_FLOAT_EQ(cam.rotationX, c.pitch);
    }
    lift(Vector2(640, 360) + c.by);
    EXPECT_FALSE(cam.buttonDown) << "the aiming finger's end ends the drag";
  }
}

TEST_F(TouchControlTest, ADragStartsFromWhereThePivotWasLeftReadingThreeFiftyAsMinusTen) {
  d.playerShip();
  MyCamera& cam = d.camera();
  d.on([&] { cam.CameraPivot->setLocalRotation(Quaternion::Euler(-10.0f, 0.0f, 0.0f)); });
  ASSERT_NEAR(cam.CameraPivot->localEulerAngles().x, 350.0f, 0.01f);
  drag({640, 360}, {640, 361});
  EXPECT_TRUE(cam.buttonDown);
  EXPECT_NEAR(cam.rotationX, -10.0f, 0.01f);
  EXPECT_NEAR(cam.CameraPivot->localEulerAngles().x, 350.0f, 0.01f) << "no jump at the start";
}

TEST_F(TouchControlTest, ACancelledAimingFingerEndsTheDrag) {
  d.playerShip();
  drag({640, 360}, {700, 360});
  ASSERT_TRUE(d.camera().buttonDown);
  d.input().TouchCancel(kFinger);
  d.frames(1);
  EXPECT_FALSE(d.camera().buttonDown);
  d.frames(2);
  EXPECT_FALSE(d.camera().buttonDown);
}

// The pivot's world yaw, 0..360.
float worldYaw(const engine::Transform& t) { return t.eulerAngles().y; }
float turned(float from, float to) { return std::remainder(to - from, 360.0f); }

TEST_F(TouchControlTest, TheDeckAimHoldsItsBearingWhileTheShipTurnsAndABroadsideTurnsWithIt) {
  struct Case {
    const char* battery;
    float followsShip;  // how much of the ship's turn the aim takes
  };
  for (Case c : {Case{"LongRangBtn", 0.0f}, Case{"ShortRangeLeftBtn", 1.0f}}) {
    HudDevice fresh;
    ShipController& ship = fresh.playerShip();
    fresh.select(c.battery);
    MyCamera& cam = fresh.camera();
    fresh.input().TouchDown(kFinger, {640, 360});
    fresh.frames(1);
    fresh.input().TouchMove(kFinger, {660, 360});
    fresh.frames(2);  // aiming, the finger held still
    ASSERT_TRUE(cam.buttonDown);
    const float before = worldYaw(*cam.CameraPivot);
    fresh.on([&] { ship.transform().setRotation(Quaternion::Euler(0.0f, 20.0f, 0.0f)); });
    fresh.frames(1);
    EXPECT_NEAR(turned(before, worldYaw(*cam.CameraPivot)), 20.0f * c.followsShip, 0.01f) << c.battery;
  }
}

}  // namespace
