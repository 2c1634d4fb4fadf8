// Where elements land on the screen: the battle buttons placed from the canvas centre on a
// 1920 x 1080 canvas shown on a 1280 x 720 screen, anchors kept through a resize.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

class RectTransformTest : public uitest::UiFixture {};

void expectNear(Vector2 got, Vector2 want, float tol = 0.01f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

TEST_F(RectTransformTest, TheCanvasScalesTheReferenceResolutionToTheScreen) {
  EXPECT_NEAR(canvas.scaleFactor(), 2.0f / 3.0f, 1e-6f);
  expectNear(canvas.size(), {1920, 1080}, 0.01f);
  expectNear(RectTransform::Of(canvasObject).rect().size(), {1920, 1080}, 0.01f);
  EXPECT_EQ(canvasObject.transform().position(), (Vector3{640, 360, 0})) << "the canvas sits at the screen centre";

  // A 5:4 screen: width asks for 1280/1920, height for 1024/1080; match blends in log scale.
  Screen::SetResolution(1280, 1024);
  struct Case {
    float match;
    float scale;
  } cases[] = {{0.0f, 0.666667f}, {1.0f, 0.948148f}, {0.5f, 0.795046f}};
  for (const Case& c : cases) {
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-5f) << "match " << c.match;
  }
}

TEST_F(RectTransformTest, ButtonsPlacedFromTheCentreLandOnTheirPixels) {
  // The battle buttons' default places for 100 x 100 buttons on a 1920 x 1080 canvas.
  struct Case {
    const char* name;
    Vector2 at;
  } cases[] = {
      {"ButtonLongRange", {-910, -490}},
      {"ShortRangeRightBtn", {910, -490}},
      {"LongRangBtn", {810, -490}},
      {"ShortRangeLeftBtn", {710, -490}},
  };
  for (const Case& c : cases) {
    RectTransform& rt = element(canvasObject, c.name, c.at).rectTransform();
    expectNear(rt.screenPosition(), pixel(c.at));
    Rect r = rt.screenRect();
    expectNear(r.size(), {66.6667f, 66.6667f});
    EXPECT_NEAR(r.yMin(), 0.0f, 0.01f) << c.name << " touches the bottom edge";
    expectNear(rt.anchoredPosition(), c.at);
  }
  // Worked: the right broadside button's centre is at (640 + 910 * 2/3, 360 - 490 * 2/3).
  expectNear(pixel({910, -490}), {1246.6667f, 33.3333f});
}

TEST_F(RectTransformTest, AnElementFollowsAScreenPointAndBack) {
  RectTransform& rt = element(canvasObject, "button", {0, 0}).rectTransform();
  rt.SetScreenPosition({1000, 200});
  expectNear(rt.screenPosition(), {1000, 200});
  // (1000 - 640) * 3/2 = 540, (200 - 360) * 3/2 = -240.
  expectNear(rt.anchoredPosition(), {540, -240});

  Vector2 local;
  ASSERT_TRUE(rt.ScreenPointToLocalPoint({1010, 190}, local));
  expectNear(local, {15, -15});
  EXPECT_TRUE(rt.ContainsScreenPoint({1030, 230}));
  EXPECT_FALSE(rt.ContainsScreenPoint({1040, 200})) << "50 canvas units is 33.3 pixels";
}

TEST_F(RectTransformTest, AnchorsKeepTheirPlaceWhenTheScreenChanges) {
  canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas.refresh();
  // Hanging from the bottom-right corner, 50 in from both edges.
  RectTransform& rt = element(canvasObject, "corner", {0, 0}, {40, 40}).rectTransform();
  rt.setAnchors({1, 0}, {1, 0});
  rt.setAnchoredPosition({-50, 50});
  expectNear(rt.screenPosition(), {1230, 50});

  Screen::SetResolution(1920, 1080);
  device.step();  // the event system fits the canvases at the frame start
  expectNear(rt.screenPosition(), {1870, 50});
  expectNear(rt.anchoredPosition(), {-50, 50});
  EXPECT_NEAR(rt.gameObject().transform().position().x, 1870, 0.01f) << "the transform follows too";
}

TEST_F(RectTransformTest, StretchedElementsTakeTheirParentsSize) {
  GameObject& panel = element(canvasObject, "panel", {100, 0}, {400, 300}).gameObject();
  RectTransform& inner = element(panel, "inner", {0, 0}).rectTransform();
  inner.setAnchors({0, 0}, {1, 1});
  inner.setSizeDelta({-20, -20});
  inner.setAnchoredPosition({0, 0});
  expectNear(inner.rect().size(), {380, 280});

  RectTransform::Of(panel).setSizeDelta({600, 300});
  expectNear(inner.rect().size(), {580, 280});
  expectNear(inner.screenPosition(), pixel({100, 0}));

  // A top-left pivot keeps the anchored place: the element moves, its corner stays put.
  RectTransform& tag = element(panel, "tag", {0, 0}, {50, 20}).rectTransform();
  tag.setPivot({0, 1});
  expectNear(tag.anchoredPosition(), {0, 0});
  expectNear(tag.screenRect().min(), pixel({100, -20}));
}

TEST_F(RectTransformTest, ANewParentKeepsTheLayoutOrThePlaceAsSetParentSays) {
  // A plate built apart, as a template is, then put under the canvas with its local values.
  GameObject& plate = device.scene().CreateGameObject("plate");
  RectTransform& rt = RectTransform::Of(plate);
  rt.setAnchors({1, 1}, {1, 1});
  rt.setAnchoredPosition({-60, -40});
  plate.transform().SetParent(&canvasObject.transform(), false);
  expectNear(rt.anchoredPosition(), {-60, -40});
  expectNear(rt.screenPosition(), {1280 - 40, 720 - 26.6667f});

  // Moved to another parent keeping its world position: it stays on its pixel.
  GameObject& panel = element(canvasObject, "panel", {-300, 200}, {400, 300}).gameObject();
  plate.transform().SetParent(&panel.transform(), true);
  expectNear(rt.screenPosition(), {1280 - 40, 720 - 26.6667f});
  // Its anchor is now the panel's upper-right corner at (-100, 350): 1140 - (-100), 513.33 ...
  expectNear(rt.anchoredPosition(), {900 - (-100), 500 - 350}, 0.05f);
}

TEST_F(RectTransformTest, AWorldCanvasIsSeenThroughTheCamera) {
  GameObject& camera = device.scene().CreateGameObject("Main Camera");
  camera.setTag("MainCamera");
  Camera& cam = camera.AddComponent<Camera>();
  GameObject& plate = device.scene().CreateGameObject("UiShip");
  auto& world = plate.AddComponent<Canvas>();
  world.renderMode = CanvasRenderMode::WorldSpace;
  plate.transform().setPosition({0, 2, 30});
  RectTransform& rt = RectTransform::Of(plate);
  rt.setSizeDelta({4, 1});

  Vector3 s = cam.WorldToScreenPoint({0, 2, 30});
  expectNear(rt.screenPosition(), {s.x, s.y});
  EXPECT_TRUE(rt.ContainsScreenPoint({s.x + 5, s.y}));
  Vector3 edge = cam.WorldToScreenPoint({2.1f, 2, 30});
  EXPECT_FALSE(rt.ContainsScreenPoint({edge.x, edge.y}));
}

}  // namespace
