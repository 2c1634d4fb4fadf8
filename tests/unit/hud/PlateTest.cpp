// The name plates: the floating plate over another device's ship follows it on the screen
// and fades with distance; the world plate faces the camera and fades sooner.
#include <gtest/gtest.h>

#include "HudDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "game/battle/ship/GuiFollow.h"
#include "game/battle/ship/UI_Ship.h"

using namespace game;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

TEST(FloatingPlate, FullUpTo250HalfAt375HiddenAt500AndBehindTheCamera) {
  battle_test::BattleDevice d;
  // An AI ship of the room: nobody plays it here, so it carries the plate.
  GuiFollow* plate = d.on([&] {
    engine::GameObject* o = d.device.local<PhotonNetwork>().Instantiate("AI_Etruscan", {0, 0, 0}, Quaternion::identity());
    return o->GetComponent<GuiFollow>();
  });
  d.frames(2);
  ASSERT_TRUE(plate->enabled());
  ASSERT_TRUE(plate->guiGraph);
  engine::GameObject& shown = plate->guiGraph->gameObject();
  EXPECT_EQ(shown.transform().GetSiblingIndex(), 0) << "behind the rest of the battle screen";
  engine::Transform& camera = d.skeleton.camera->transform();
  struct Case {
    float distance;  // negative: that far beyond the point, facing away from it
    bool visible;
    float fade;
  };
  for (Case c : {Case{100, true, 1.0f}, Case{250, true, 1.0f}, Case{375, true, 0.5f}, Case{499, true, 0.004f},
                 Case{500, false, 0}, Case{-50, false, 0}}) {
    const Vector3 point = plate->ParentP->position();
    d.on([&] { camera.SetPositionAndRotation(point - Vector3(0, 0, c.distance), Quaternion::identity()); });
    d.frames(1);
    EXPECT_EQ(shown.activeSelf(), c.visible) << c.distance;
    if (!c.visible) continue;
    EXPECT_NEAR(plate->uiShipGroup->alpha, c.fade, 1e-3f) << c.distance;
    // Straight ahead of the camera: the middle of the screen, the canvas centre.
    EXPECT_LT(plate->guiGraph->anchoredPosition().magnitude(), 0.01f) << c.distance;
  }
}

TEST(FloatingPlate, ItStaysOverItsShipWhenTheScreenChangesSize) {
  battle_test::BattleDevice d;
  GuiFollow* plate = d.on([&] {
    engine::GameObject* o = d.device.local<PhotonNetwork>().Instantiate("AI_Etruscan", {0, 0, 0}, Quaternion::identity());
    return o->GetComponent<GuiFollow>();
  });
  d.frames(2);
  ASSERT_TRUE(plate->guiGraph);
  engine::Transform& camera = d.skeleton.camera->transform();
  // Off to the side and below, so that both the scale and the centre of the screen count.
  d.on([&] { camera.SetPositionAndRotation(plate->ParentP->position() + Vector3(-30, 20, -120), Quaternion::identity()); });
  for (Vector2 screen : {Vector2(1280, 720), Vector2(1920, 1080), Vector2(1024, 768), Vector2(2400, 1080)}) {
    d.on([&] { engine::Screen::SetResolution(static_cast<int>(screen.x), static_cast<int>(screen.y)); });
    d.frames(2);
    const Vector3 expected = d.on([&] { return engine::Camera::main()->WorldToScreenPoint(plate->ParentP->position()); });
    const Vector2 shown = d.on([&] { return plate->guiGraph->screenPosition(); });
    EXPECT_LT(Vector2::Distance(shown, {expected.x, expected.y}), 0.5f) << screen.x << " x " << screen.y;
  }
}

TEST(FloatingPlate, ItLeavesWithItsShip) {
  battle_test::BattleDevice d;
  engine::GameObject* ship = d.on([&] {
    return d.device.local<PhotonNetwork>().Instantiate("AI_Etruscan", {0, 0, 0}, Quaternion::identity());
  });
  d.frames(2);
  engine::Ref<engine::RectTransform> rect = ship->GetComponent<GuiFollow>()->guiGraph;
  ASSERT_TRUE(rect);
  d.on([&] { d.device.scene().Destroy(*ship); });
  d.frames(1);
  EXPECT_FALSE(rect);
}

TEST(WorldPlate, FacesTheWayTheCameraLooksAndFadesFrom200To400) {
  engine::Device device{{.name = "plate", .logLevel = "off"}};
  engine::Device::Scope scope(device);
  engine::GameObject& cam = device.scene().CreateGameObject("Main Camera");
  cam.setTag("MainCamera");
  cam.AddComponent<engine::Camera>();
  engine::GameObject& ship = device.scene().CreateGameObject("ship");
  engine::GameObject& canvas = ship.CreateChild("UiShip");
  canvas.SetActive(false);  // the plate waits for its first frame
  canvas.AddComponent<engine::Canvas>().renderMode = engine::CanvasRenderMode::WorldSpace;
  auto& group = canvas.AddComponent<engine::CanvasGroup>();
  auto& plate = ship.AddComponent<UI_Ship>();
  plate.UiShip = &canvas.transform();
  plate.uiShipGroup = group;
  for (float d : {150.0f, 300.0f, 450.0f}) {
    cam.transform().SetPositionAndRotation({d, 0, 0}, Quaternion::identity());
    device.step();
    EXPECT_TRUE(canvas.activeSelf());
    EXPECT_NEAR(group.alpha, engine::Mathf::Clamp01(2.0f - d / 200.0f), 1e-4f) << d;
    // A canvas is seen from behind its forward axis: pointing that the way the camera looks
    // turns its face to the camera (the client's plate test reads it on the screen).
    EXPECT_LT(Vector3::Distance(canvas.transform().forward(), {-1, 0, 0}), 1e-4f) << "its face to the camera";
  }
  EXPECT_EQ(canvas.GetComponent<engine::Canvas>()->worldCamera.get(), cam.GetComponent<engine::Camera>());
}

}  // namespace
