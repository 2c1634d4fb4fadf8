// A whole frame drawn and read back from its PNG: the sky above, the sea below, the box
// ahead and the screen's button and title in their corners.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "TestScene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"

namespace clienttest {
namespace {

using SceneRenderTest = RenderFixture;

bool reddish(engine::Color c) { return c.r > 0.6f && c.g < 0.3f && c.b < 0.3f; }
bool white(engine::Color c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }

TEST_F(SceneRenderTest, TheWorldAndTheScreenLandWhereTheyShould) {
  buildHarbourScene(device);
  Picture p = shoot(2);
  ASSERT_EQ(p.width, kWidth);
  ASSERT_EQ(p.height, kHeight);

  engine::Color sky = p.average(260, 10, 380, 60);
  EXPECT_GT(sky.b, 0.6f) << "the top of the frame is sky";
  EXPECT_GT(sky.b, sky.r + 0.2f);

  // Below the horizon (about 42 % down) the sea; near the camera it shows its own dark
  // colour rather than the sky's reflection.
  engine::Color sea = p.average(420, 300, 620, 350);
  EXPECT_LT(sea.r, 0.3f) << "the sea near the camera is dark water";
  EXPECT_GT(sea.b + sea.g, 2 * sea.r);
  EXPECT_LT(sea.r + sea.g + sea.b, sky.r + sky.g + sky.b) << "darker than the sky";

  // The box is 20 units ahead, just above the horizon, in the middle.
  EXPECT_GT(p.count(300, 150, 340, 190, reddish), 40 * 40 * 9 / 10) << "the box is in the middle";
  EXPECT_EQ(p.count(0, 0, 640, 100, reddish), 0) << "and nowhere near the top";

  // The button: 20 px in from the lower-left corner, 120 x 60.
  engine::Color button = p.average(30, 290, 130, 330);
  EXPECT_GT(button.g, 0.7f);
  EXPECT_LT(button.r, 0.3f);
  EXPECT_LT(p.average(150, 290, 200, 330).g, 0.6f) << "the button ends where its rectangle does";

  // The title: white letters in the upper-right corner, none in the upper-left.
  EXPECT_GT(p.count(420, 20, 620, 70, white), 150);
  EXPECT_EQ(p.count(0, 0, 200, 80, white), 0);
}

TEST_F(SceneRenderTest, AHiddenRendererOrAClosedGroupDrawsNothing) {
  HarbourScene scene = buildHarbourScene(device);
  scene.box->GetComponent<engine::MeshRenderer>()->setEnabled(false);
  auto& group = scene.button->AddComponent<engine::CanvasGroup>();
  group.alpha = 0;
  Picture p = shoot(1);
  EXPECT_EQ(p.count(280, 140, 360, 200, reddish), 0) << "a switched-off renderer hides the box";
  EXPECT_LT(p.average(30, 290, 130, 330).g, 0.5f) << "a group at alpha 0 hides the button";

  group.alpha = 0.5f;
  Picture half = shoot(1);
  float g = half.average(30, 290, 130, 330).g;
  EXPECT_GT(g, 0.45f);
  EXPECT_LT(g, 0.75f) << "half faded";
}

TEST_F(SceneRenderTest, TheWindowShowsTheSameSizedFrameAfterAResize) {
  buildHarbourScene(device);
  Picture wide = shoot(1, 480, 200);
  ASSERT_EQ(wide.width, 480);
  ASSERT_EQ(wide.height, 200);
  // The button keeps its place from the lower-left corner of the smaller screen.
  EXPECT_GT(wide.average(30, 130, 130, 170).g, 0.7f);
}

}  // namespace
}  // namespace clienttest
