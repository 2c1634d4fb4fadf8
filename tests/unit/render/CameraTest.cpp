// Camera projection with worked numbers: where world points land on a 1280 x 720 screen,
// the behind-the-camera rule, and rays from the screen that lead back to the same pixel.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

class CameraTest : public ::testing::Test {
 protected:
  // No screen size is given: the pixel numbers in these tests rest on the device's default of 1280
  // x 720.
  Device device{{.name = "test", .logLevel = "off"}};
  Device::Scope scope{device};
  GameObject& holder = device.scene().CreateGameObject("Main Camera");
  Camera& cam = holder.AddComponent<Camera>();

  void SetUp() override {
    holder.setTag("MainCamera");
    // The angle is the vertical one, 30° to either side of the centre line. The width follows from
    // the aspect.
    cam.fieldOfView = 60.0f;
    cam.nearClipPlane = 0.3f;
  }
};

// The tolerance holds for each component by itself, and z is a depth in world units even where x
// and y are pixels.
void expectNear(Vector3 got, Vector3 want, float tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(CameraTest, WorldPointsLandOnTheirPixels) {
  // A camera at the origin looking along +Z. At depth 10 the screen spans
  // 10 tan 30° = 5.7735 up and down and 5.7735 * 16/9 = 10.2640 left and right.
  struct Case {
    Vector3 world;
    Vector3 screen;
  } cases[] = {
      {{0, 0, 10}, {640, 360, 10}},
      {{0, 5.7735f, 10}, {640, 720, 10}},
      {{0, -5.7735f, 10}, {640, 0, 10}},
      {{10.2640f, 0, 10}, {1280, 360, 10}},
      {{-5.1320f, 2.8868f, 10}, {320, 540, 10}},
      {{0, 11.547f, 20}, {640, 720, 20}},
  };
  // The fifth case by hand: -5.1320 / 10.2640 = -0.5 of the half width, so x = 640 - 320 = 320;
  // 2.8868 / 5.7735 = 0.5 of the half height, so y = 360 + 180 = 540. The last case doubles both
  // height and depth and so stays on the top edge. The tolerance takes up the rounding of these
  // constants.
  for (const Case& c : cases) expectNear(cam.WorldToScreenPoint(c.world), c.screen, 0.05f);
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNoPositiveDepth) {
  // Turned and moved, so that depth has to be measured along the camera's own forward and not
  // along world Z.
  holder.transform().SetPositionAndRotation({0, 10, -20}, Quaternion::Euler(20, 90, 0));
  Vector3 ahead = holder.transform().position() + holder.transform().forward() * 5.0f;
  Vector3 behind = holder.transform().position() - holder.transform().forward() * 5.0f;
  Vector3 beside = holder.transform().position() + holder.transform().right() * 5.0f;
  EXPECT_NEAR(cam.WorldToScreenPoint(ahead).z, 5.0f, 1e-4f);
  EXPECT_LE(cam.WorldToScreenPoint(behind).z, 0.0f);
  // This point lies on the camera plane itself, where rounding may leave a depth slightly above
  // zero.
  EXPECT_LE(cam.WorldToScreenPoint(beside).z, 1e-4f);
  // Dividing by a depth of zero would give infinity or NaN, which would spread into whatever is
  // placed at this point.
  Vector3 onPlane = cam.WorldToScreenPoint(beside);
  EXPECT_TRUE(std::isfinite(onPlane.x) && std::isfinite(onPlane.y)) << "a point on the camera plane stays finite";
}

TEST_F(CameraTest, ScreenRaysLeadBackToTheirPixel) {
  holder.transform().SetPositionAndRotation({5, 20, -30}, Quaternion::Euler(30, 45, 0));
  // The centre, two opposite corners and two uneven points, so that a swapped or mirrored axis
  // shows.
  const Vector2 pixels[] = {{640, 360}, {0, 0}, {1280, 720}, {100, 650}, {1111, 17}};
  for (Vector2 s : pixels) {
    Ray ray = cam.ScreenPointToRay(s);
    EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-5f);
    // The near distance is a depth along forward, so it is the same for a corner ray as for the
    // centre one.
    EXPECT_NEAR(cam.WorldToScreenPoint(ray.origin).z, cam.nearClipPlane, 1e-4f) << "the ray starts on the near plane";
    // Distance along the ray changes the depth but must not change the pixel.
    for (float d : {1.0f, 50.0f, 900.0f}) {
      Vector3 back = cam.WorldToScreenPoint(ray.GetPoint(d));
      EXPECT_NEAR(back.x, s.x, 0.05f);
      EXPECT_NEAR(back.y, s.y, 0.05f);
    }
  }
  // The centre ray is the camera's forward.
  Ray centre = cam.ScreenPointToRay(Vector2{640, 360});
  expectNear(centre.direction, holder.transform().forward(), 1e-5f);
}

TEST_F(CameraTest, RendererMatricesAgreeWithTheProjection) {
  // The roll of 5 brings in the third axis, so a wrong order of rotations would show.
  holder.transform().SetPositionAndRotation({-3, 8, 2}, Quaternion::Euler(15, -120, 5));
  Matrix4x4 viewProjection = cam.projectionMatrix() * cam.worldToCameraMatrix();
  // 25 units ahead, 2 right and 1 down in the camera's own axes, so the point is in view whatever
  // the pose.
  Vector3 world = holder.transform().position() + holder.transform().TransformDirection({2, -1, 25});
  Vector3 ndc = viewProjection.MultiplyPoint(world);
  Vector3 screen = cam.WorldToScreenPoint(world);
  // Normalised coordinates run from -1 to 1 across the screen: 0 maps to pixel 640 and 1 to 1280.
  EXPECT_NEAR((ndc.x + 1) * 0.5f * 1280, screen.x, 0.05f);
  EXPECT_NEAR((ndc.y + 1) * 0.5f * 720, screen.y, 0.05f);
  EXPECT_GT(ndc.z, -1.0f);
  EXPECT_LT(ndc.z, 1.0f);
}

TEST_F(CameraTest, AspectFollowsTheScreen) {
  // The vertical angle stays fixed, so a portrait screen sees less to the sides and just as much
  // up and down.
  Screen::SetResolution(720, 1280);
  EXPECT_FLOAT_EQ(cam.aspect(), 0.5625f);
  // At depth 10 the right edge is now 5.7735 * 9/16 = 3.2476 out.
  expectNear(cam.WorldToScreenPoint({3.2476f, 0, 10}), {720, 640, 10}, 0.05f);
}

TEST_F(CameraTest, ProjectionFollowsAResizeAfterItsFirstUse) {
  // This first projection matters: a value kept from it would be out of date after the resize.
  expectNear(cam.WorldToScreenPoint({0, 0, 10}), {640, 360, 10}, 0.05f);
  Screen::SetResolution(720, 1280);
  EXPECT_EQ(cam.pixelWidth(), 720);
  EXPECT_EQ(cam.pixelHeight(), 1280);
  expectNear(cam.WorldToScreenPoint({0, 0, 10}), {360, 640, 10}, 0.05f);

  // Another device's camera projects on that device's own screen.
  Device other{{.name = "other", .logLevel = "off"}};
  Camera* otherCam = nullptr;
  {
    // The inner scope ends before the checks below, so each camera has to find the screen of its
    // own device, not of the current one.
    Device::Scope otherScope{other};
    otherCam = &other.scene().CreateGameObject("Other Camera").AddComponent<Camera>();
  }
  EXPECT_EQ(otherCam->pixelWidth(), 1280);
  EXPECT_EQ(cam.pixelWidth(), 720);
}

TEST_F(CameraTest, ProjectionFollowsTheCameraTurningAfterItsFirstUse) {
  // The camera keeps the inverse of its rotation between projections (every plate of a
  // frame projects through it): a turn of its own or of a parent must still show.
  expectNear(cam.WorldToScreenPoint({0, 0, 10}), {640, 360, 10}, 0.05f);
  // A quarter turn swings forward from +Z to +X, so the point on the X axis is now the one
  // straight ahead.
  holder.transform().setRotation(Quaternion::Euler(0, 90, 0));
  expectNear(cam.WorldToScreenPoint({10, 0, 0}), {640, 360, 10}, 0.05f);
  EXPECT_LE(cam.WorldToScreenPoint({0, 0, 10}).z, 1e-4f) << "now beside the camera";
  GameObject& rig = device.scene().CreateGameObject("Rig");
  // With true the camera keeps its world pose under the new parent, so the picture must not
  // change.
  holder.transform().SetParent(&rig.transform(), true);
  expectNear(cam.WorldToScreenPoint({10, 0, 0}), {640, 360, 10}, 0.05f);
  // The parent's -90 cancels the camera's own 90 and it faces +Z again, although its own rotation
  // was not written.
  rig.transform().setRotation(Quaternion::Euler(0, -90, 0));
  expectNear(cam.WorldToScreenPoint({0, 0, 10}), {640, 360, 10}, 0.05f);
  expectNear(cam.WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10}, 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
  EXPECT_EQ(Camera::main(), &cam);

  GameObject& other = device.scene().CreateGameObject("other");
  Camera& second = other.AddComponent<Camera>();
  other.setTag("MainCamera");
  GameObject& untagged = device.scene().CreateGameObject("untagged");
  untagged.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &cam) << "the first made wins";

  // The two ways to drop out are tried in turn: here the component is disabled, further down its
  // object is deactivated.
  cam.setEnabled(false);
  EXPECT_EQ(Camera::main(), &second);
  cam.setEnabled(true);
  EXPECT_EQ(Camera::main(), &cam) << "re-enabling keeps creation order";

  holder.SetActive(false);
  EXPECT_EQ(Camera::main(), &second);
  // With the first camera's object inactive this was the last candidate. The untagged camera does
  // not stand in for it.
  other.setTag("Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  // Active again, so that only its destruction can explain the null below.
  holder.SetActive(true);
  device.scene().Destroy(holder);
  device.step();
  EXPECT_EQ(Camera::main(), nullptr) << "a destroyed camera is gone from the list";
}

}  // namespace
