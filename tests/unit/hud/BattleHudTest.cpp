// The battle HUD: the battle buttons reach it by name, each battery brings its camera place
// and renames the shoot button, the shoot button fires what is selected, the death camera
// stays behind.
#include <gtest/gtest.h>

#include "HudDevice.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "game/battle/weapons/BallLongRangePath.h"
#include "game/battle/weapons/BallShortRangePath.h"
#include "game/services/SecurePlayerPrefs.h"

using namespace game;
using hud_test::HudDevice;
using engine::Vector3;

namespace {

TEST(BattleHud, EachBatteryButtonSelectsItsBatteryCameraPlaceAndShootButtonName) {
  HudDevice d;
  ShipController& ship = d.playerShip();
  UI_Battle& ui = d.ui();
  struct Case {
    engine::Ref<engine::GameObject> button;
    GunType battery;
    const char* shootName;
    bool crosshair;
  };
  for (const Case& c : {Case{ui.ShortRangeLeftBtn, GunType::LeftGuns, "ButtonShortRange", false},
                        Case{ui.LongRangBtn, GunType::LongRangeGun, "ButtonLongRange", true},
                        Case{ui.ShortRangeRightBtn, GunType::RightGuns, "ButtonShortRange", false}}) {
    // As the player presses it: the press reaches the HUD through the button's name.
    d.on([&] { c.button->GetComponent<engine::Button>()->Press(); });
    d.frames(1);
    Gun& gun = hud_test::battery(ship, c.battery);
    const std::string name = c.button->name();
    EXPECT_EQ(d.on([] { return MyCamera::ActiveGun(); }), &gun) << name;
    EXPECT_EQ(ui.ShootBtn->name(), c.shootName) << name;
    EXPECT_EQ(d.hud().croshair->gameObject().activeSelf(), c.crosshair) << name;
    // The deck arcs show with the deck battery only.
    for (const ShootPath& arc : hud_test::battery(ship, GunType::LongRangeGun).GetComponent<BallLongRangePath>()->SpList) {
      engine::GameObject& o = arc.ShootPathTra->gameObject();
      EXPECT_EQ(o.activeInHierarchy() && o.GetComponent<engine::MeshRenderer>()->enabled(), c.crosshair) << name;
    }
    EXPECT_EQ(d.camera().CameraPivot.get(), gun.GunCameraPivot.get()) << name;
    EXPECT_FLOAT_EQ(d.camera().MaxRotY, gun.MaxRotY) << name;
    EXPECT_EQ(d.mainCamera().parent(), gun.PlaceForCamera.get()) << name;
    // The camera glides onto the place and arrives exactly.
    EXPECT_GT(d.mainCamera().localPosition().magnitude(), 0.1f) << name;
    d.seconds(d.hud().MyCameraSpeed + 0.05f);
    EXPECT_EQ(d.mainCamera().localPosition(), Vector3::zero()) << name;
    EXPECT_EQ(d.mainCamera().localRotation(), engine::Quaternion::identity()) << name;
  }
  // Only the selected broadside's preview draws.
  auto* left = hud_test::battery(ship, GunType::LeftGuns).GetComponent<BallShortRangePath>();
  auto* right = hud_test::battery(ship, GunType::RightGuns).GetComponent<BallShortRangePath>();
  EXPECT_FALSE(left->isDrawing());
  EXPECT_TRUE(right->isDrawing());
  EXPECT_FALSE(left->ShootPaths[0]->activeSelf());
  EXPECT_TRUE(right->ShootPaths[0]->activeSelf());
}

TEST(BattleHud, PressesAreDroppedWhileTheConnectionIsBad) {
  HudDevice d;
  d.playerShip();
  d.state().IS_CONNECTION_OK = false;
  d.press("ShortRangeLeftBtn");
  EXPECT_EQ(d.ui().ShootBtn->name(), "ButtonLongRange");
  d.state().IS_CONNECTION_OK = true;
  d.press("ShortRangeLeftBtn");
  EXPECT_EQ(d.ui().ShootBtn->name(), "ButtonShortRange");
}

TEST(BattleHud, ABroadsideOfSixBarrelsFiresTwoPerPressAndOneOfFiveFiresOne) {
  struct Case {
    int barrels;
    std::size_t perPress;
  };
  for (Case c : {Case{6, 2}, Case{5, 1}}) {
    HudDevice d;
    d.on([&] { SecurePlayerPrefs::Set(keys::NumbLeftShortRangeGuns, c.barrels); });
    ShipController& ship = d.playerShip("flying_dutchman");
    ASSERT_EQ(hud_test::battery(ship, GunType::LeftGuns).Guns.size(), static_cast<std::size_t>(c.barrels));
    d.select("ShortRangeLeftBtn");
    d.press(d.ui().ShootBtn->name());
    EXPECT_EQ(d.log->shortElevations.size(), c.perPress) << c.barrels << " barrels";
    EXPECT_TRUE(d.log->longAims.empty());
  }
}

TEST(BattleHud, TheDeckBatteryFiresAtTheWaterUnderTheCrosshairAndNotAtTheSky) {
  HudDevice d;
  d.playerShip();
  d.press("ButtonLongRange");
  ASSERT_EQ(d.log->longAims.size(), 1u);
  EXPECT_NEAR(d.log->longAims[0].y, 0.0f, 0.01f) << "a point on the sea";

  // The highest view looks over the horizon: nothing to aim at, nothing fired.
  d.on([&] { d.camera().Aim(d.camera().MaxNegRotX, 0.0f); });
  d.seconds(7.0f);  // every barrel reloaded
  d.press("ButtonLongRange");
  EXPECT_EQ(d.log->longAims.size(), 1u);
}

TEST(BattleHud, TheDeathCameraStaysWhereTheDeckCameraWasWhileTheShipGoesOn) {
  HudDevice d;
  ShipController& ship = d.playerShip();
  d.select("ShortRangeRightBtn");
  Gun& deck = hud_test::battery(ship, GunType::LongRangeGun);
  d.on([&] { d.hud().DeathCamera(); });
  EXPECT_EQ(d.on([] { return MyCamera::ActiveGun(); }), &deck);
  EXPECT_EQ(d.mainCamera().parent(), nullptr);
  const Vector3 left = d.mainCamera().position();
  EXPECT_LT(Vector3::Distance(left, deck.PlaceForCamera->position()), 1e-3f);
  d.on([&] { ship.transform().setPosition({0, -10, 0}); });  // sinking
  d.seconds(1.0f);
  EXPECT_EQ(d.mainCamera().position(), left);
  // The next respawn attaches it again.
  d.on([&] { d.hud().LongRangBtn(); });
  EXPECT_EQ(d.mainCamera().parent(), deck.PlaceForCamera.get());
}

}  // namespace
