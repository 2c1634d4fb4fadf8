// The ship behind the menu: its speed from the stored upgrade capped by its maximum, laps of
// the harbour waypoints, and the drag that looks around it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/menu/MainMenuShip.h"
#include "game/services/SecurePlayerPrefs.h"

namespace menu_test {
namespace {

using engine::GameObject;
using engine::Vector3;
using game::SecurePlayerPrefs;
namespace keys = game::keys;

// Each test builds a ship with ship(), steps the device with frames() and then reads the
// component's public fields. The scope is declared after the device, so it is entered once the
// device exists and left before the device is destroyed. points and pivot refer to the objects of
// the latest ship() call only.
class MainMenuShipTest : public ::testing::Test {
 protected:
  engine::Device device{{.name = "showcase", .logLevel = "off"}};
  engine::Device::Scope scope{device};
  GameObject* points = nullptr;
  GameObject* pivot = nullptr;

  // The root is created asleep, so the component gets its limits and references before Wake()
  // starts it. The two stored upgrades are written before that as well, since the speed is derived
  // from them.
  game::MainMenuShip& ship(float storedSpeed, std::vector<Vector3> waypoints, float maxSpeed = 60.0f) {
    SecurePlayerPrefs::Set(keys::SpeedUpgrade, storedSpeed);
    SecurePlayerPrefs::Set(keys::RotationSpeedUpgrade, 90.0f);
    engine::Scene& scene = device.scene();
    points = &scene.CreateGameObject("MainMenuWayPoints");
    for (std::size_t i = 0; i < waypoints.size(); ++i) points->CreateChild(std::to_string(i)).transform().setPosition(waypoints[i]);
    GameObject& root = scene.CreateSleeping("MenuShip");
    pivot = &root.CreateChild("CameraPivot");
    GameObject& place = pivot->CreateChild("PlaceForCamera");
    GameObject& ahead = root.CreateChild("DirectionForward");
    ahead.transform().setLocalPosition({0, 0, 10});
    auto& s = root.AddComponent<game::MainMenuShip>();
    s.MaxSpeed = maxSpeed;
    s.MaxRotSpeed = 90.0f;
    s.CameraPivot = pivot->transform();
    s.PlaceForCamera = place.transform();
    s.DirectionForward = ahead.transform();
    s.WayPoints = points->transform();
    scene.Wake(root);
    return s;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) device.step();
  }
};

TEST_F(MainMenuShipTest, SailsAtTheStoredSpeedCappedByItsMaximum) {
  struct Case {
    float stored, max, kmh;
  };
  // The stored value is held between zero and the maximum in km/h, then divided by 3.6: 80 is
  // capped to 60 and gives about 16.67, 20 gives about 5.56, and -5 gives 0.
  for (Case c : {Case{80, 60, 60}, Case{20, 60, 20}, Case{-5, 60, 0}}) {
    game::MainMenuShip& s = ship(c.stored, {{0, 0, 500}}, c.max);
    EXPECT_FLOAT_EQ(s.Speed, c.kmh / 3.6f) << c.stored;
    // The waypoints hang under a root of their own, so they have to be destroyed separately from
    // the ship.
    device.scene().Destroy(s.gameObject());
    device.scene().Destroy(*points);
    frames(1);
  }
}

TEST_F(MainMenuShipTest, AfterTheLastWaypointItHeadsForTheFirstAgain) {
  game::MainMenuShip& s = ship(20, {{0, 0, 40}, {40, 0, 40}, {40, 0, 0}});
  std::vector<int> visited{s.WayPointsIndex};
  // At 20 km/h, about 5.56 units a second, the four legs of roughly 177 units take some 32
  // seconds. The limit of 3600 frames only stops a ship that never arrives.
  for (int i = 0; i < 60 * 60 && visited.size() < 5; ++i) {
    frames(1);
    if (s.WayPointsIndex != visited.back()) visited.push_back(s.WayPointsIndex);
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(MainMenuShipTest, AShipShownInPlaceOfAnotherHeadsForTheSameWaypoint) {
  game::MainMenuShip& first = ship(20, {{0, 0, 40}, {40, 0, 40}, {40, 0, 0}});
  for (int i = 0; i < 60 * 30 && first.WayPointsIndex != 2; ++i) frames(1);
  ASSERT_EQ(first.WayPointsIndex, 2);
  // The first ship is only switched off, and the second is a new component with waypoints of its
  // own, so index 2 has to come from state kept outside both instances.
  first.gameObject().SetActive(false);
  game::MainMenuShip& second = ship(20, {{0, 0, 40}, {40, 0, 40}, {40, 0, 0}});
  frames(2);
  EXPECT_EQ(second.WayPointsIndex, 2);
}

TEST_F(MainMenuShipTest, ADragOnTheSeaTurnsTheViewOneOnAButtonDoesNot) {
  game::MainMenuShip& s = ship(0, {{0, 0, 500}});
  pivot->transform().setLocalEulerAngles({0, 310, 0});  // reads 310: the drag starts at -50
  GameObject& canvas = device.scene().CreateGameObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  GameObject& button = canvas.CreateChild("ClickShop");
  button.AddComponent<engine::Image>();
  button.AddComponent<engine::Button>();
  engine::RectTransform::Of(button).setSizeDelta({200, 200});  // the middle of the screen
  frames(2);
  engine::InputState& input = engine::Input::of(device);
  // Each touch event gets a frame of its own, and the distance is split into two equal moves.
  auto drag = [&](engine::Vector2 from, float dx) {
    input.TouchDown(1, from);
    frames(1);
    input.TouchMove(1, from + engine::Vector2{dx / 2, 0});
    frames(1);
    input.TouchMove(1, from + engine::Vector2{dx, 0});
    frames(1);
    input.TouchUp(1, from + engine::Vector2{dx, 0});
    frames(1);
  };
  drag({640, 360}, 72);  // starts on the button
  EXPECT_NEAR(pivot->transform().localEulerAngles().y, 310.0f, 0.01f);
  // Of the 72 pixels the first 36 only start the drag. The other 36 are a twentieth of the 720
  // pixel height, so they turn 5 degrees, from -50 to -45.
  drag({100, 100}, 72);  // a tenth of the screen height: 10 degrees at sensitivity 1
  EXPECT_NEAR(s.rotationY, -50.0f + 5.0f, 0.01f) << "the first move starts the drag, the second turns";
}

}  // namespace
}  // namespace menu_test
