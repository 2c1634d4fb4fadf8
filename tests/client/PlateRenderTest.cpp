// The world plate over a ship as the player sees it: it turns to the camera wherever the
// camera stands and reads the right way round (the health bar fills from its left).
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "TestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/ship/UI_Ship.h"

namespace clienttest {
namespace {

bool green(engine::Color c) { return c.g > 0.6f && c.r < 0.3f; }
bool red(engine::Color c) { return c.r > 0.6f && c.g < 0.3f; }

class PlateRenderTest : public RenderFixture, public ::testing::WithParamInterface<engine::Vector3> {};

TEST_P(PlateRenderTest, TheWorldPlateFacesTheCameraAndReadsLeftToRight) {
  // The camera looks at the plate from wherever the case puts it.
  const engine::Vector3 plateAt{0, 10, 0};
  const engine::Vector3 from = plateAt + GetParam();
  addCamera(device, from, engine::Quaternion::LookRotation(plateAt - from).eulerAngles());
  engine::GameObject& ship = device.scene().CreateGameObject("ship");
  engine::GameObject& plate = ship.CreateChild("UiShip");
  plate.SetActive(false);
  auto& canvas = plate.AddComponent<engine::Canvas>();
  canvas.renderMode = engine::CanvasRenderMode::WorldSpace;
  plate.transform().setPosition(plateAt);
  plate.transform().setLocalScale({0.02f, 0.02f, 0.02f});
  engine::RectTransform::Of(plate).setSizeDelta({400, 100});
  // Red underneath, the health in green over its left half.
  addImage(plate, "Back", {0.5f, 0.5f}, {0, 0}, {400, 100}, engine::Color::red());
  auto& health = addImage(plate, "HealthBar", {0.5f, 0.5f}, {0, 0}, {400, 100}, engine::Color::green());
  health.type = engine::ImageType::Filled;
  health.fillMethod = engine::FillMethod::Horizontal;
  health.fillOrigin = 0;
  health.setFillAmount(0.5f);
  auto& component = ship.AddComponent<game::UI_Ship>();
  component.UiShip = &plate.transform();
  component.uiShipGroup = plate.AddComponent<engine::CanvasGroup>();

  Picture p = shoot(2);
  // The plate stands in the middle of the picture: green to the left, red to the right.
  int left = p.count(kWidth / 2 - 60, kHeight / 2 - 10, kWidth / 2 - 20, kHeight / 2 + 10, green);
  int right = p.count(kWidth / 2 + 20, kHeight / 2 - 10, kWidth / 2 + 60, kHeight / 2 + 10, red);
  EXPECT_GT(left, 600) << "the health starts at the plate's left";
  EXPECT_GT(right, 600) << "the rest of the bar on its right";
}

INSTANTIATE_TEST_SUITE_P(Cameras, PlateRenderTest,
                         ::testing::Values(engine::Vector3(0, 0, -20), engine::Vector3(0, 0, 20), engine::Vector3(15, 8, -10),
                                           engine::Vector3(-20, 5, 5)));

}  // namespace
}  // namespace clienttest
