// The client as the game runs it: a window whose size is the device's screen (and what the
// battle screen places on it follows a resize), and the run loop that writes its screenshot
// after a number of frames.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "RenderFixture.h"
#include "TestScene.h"
#include "client/Client.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/ship/GuiFollow.h"
#include "unit/hud/HudDevice.h"

namespace clienttest {
namespace {

// The device is declared first because the scope and the client both refer to it, and locals are
// destroyed in reverse order. No frame has run when the first size is compared, so opening the
// client must already have set the screen.
TEST(ClientTest, ResizingTheWindowResizesTheScreen) {
  engine::Device device{{.name = "window", .logLevel = "warn"}};
  engine::Device::Scope scope{device};
  auto opened = client::Client::open(device, {.width = 400, .height = 300, .hidden = true, .vsync = false});
  ASSERT_TRUE(opened) << opened.error().message;
  client::Client& c = *opened.value();
  EXPECT_EQ(engine::Screen::width(), c.sizes().drawableWidth) << "the screen is the window's drawable from the start";
  EXPECT_EQ(engine::Screen::height(), c.sizes().drawableHeight);

  SDL_SetWindowSize(c.window().sdl(), 500, 250);
  // The window system answers in its own time: give it a few frames.
  for (int i = 0; i < 200 && engine::Screen::width() != 500; ++i) {
    ASSERT_TRUE(c.frame(1.0f / 60));
    SDL_Delay(5);
  }
  EXPECT_EQ(engine::Screen::width(), 500);
  EXPECT_EQ(engine::Screen::height(), 250);
}

// A window of another shape: the window system takes its time to answer, so frames run until
// the device's screen has that size.
void resizeTo(client::Client& c, int width, int height) {
  // The wait ends on the width alone, so each new size needs a width different from the current
  // one. It gives up after 200 frames, at least a second with the 5 ms delays, and the assertion
  // below then fails.
  SDL_SetWindowSize(c.window().sdl(), width, height);
  for (int i = 0; i < 200 && engine::Screen::width() != width; ++i) {
    ASSERT_TRUE(c.frame(1.0f / 60));
    SDL_Delay(5);
  }
  ASSERT_EQ(engine::Screen::width(), width);
  // The size has only just changed when the wait ends; a few more frames let the plates and the
  // layout catch up before the caller measures them.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(c.frame(1.0f / 60));
}

TEST(ClientTest, AfterAResizeThePlatesStayOverTheirShipsAndTheButtonsInTheirCorners) {
  hud_test::HudDevice d;
  d.playerShip();
  // A second ship off to the side and ahead gives the test a plate that is not at the centre of
  // the picture, where a wrong scale could go unnoticed.
  game::GuiFollow* plate = d.on([&] {
    engine::GameObject* o = d.device.local<game::PhotonNetwork>().Instantiate("AI_Etruscan", {30, 0, 150},
                                                                              engine::Quaternion::identity());
    return o->GetComponent<game::GuiFollow>();
  });
  d.frames(2);
  engine::Device::Scope scope{d.device};
  auto opened = client::Client::open(d.device, {.width = 640, .height = 360, .hidden = true, .vsync = false});
  ASSERT_TRUE(opened) << opened.error().message;
  client::Client& c = *opened.value();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(c.frame(1.0f / 60));
  ASSERT_TRUE(plate->guiGraph && plate->guiGraph->gameObject().activeSelf()) << "the other ship is in sight";

  // The window starts at 16:9; these two are much wider (3:1) and narrower (1.2:1), so both
  // directions of a changed aspect ratio are covered.
  for (auto [width, height] : {std::pair{900, 300}, std::pair{480, 400}}) {
    resizeTo(c, width, height);
    // The expected place is projected afresh through the camera after each resize, and the plate
    // may be at most one pixel from it.
    engine::Vector3 ship = engine::Camera::main()->WorldToScreenPoint(plate->ParentP->position());
    EXPECT_LT(engine::Vector2::Distance(plate->guiGraph->screenPosition(), {ship.x, ship.y}), 1.0f)
        << "the plate over its ship at " << width << " x " << height;
    // Screen y grows upwards, so the bottom-right corner means a right edge at the window's width
    // and a lower edge at zero.
    const engine::Rect right = engine::RectTransform::Of(*d.ui().ShortRangeRightBtn).screenRect();
    EXPECT_NEAR(right.xMax(), static_cast<float>(width), 1.0f) << "the right broadside button in its corner";
    EXPECT_NEAR(right.yMin(), 0.0f, 1.0f);
  }
}

TEST(ClientTest, TheRunLoopWritesItsScreenshotAfterItsFramesAndStops) {
  engine::Device device{{.name = "screenshot", .logLevel = "warn"}};
  {
    engine::Device::Scope scope{device};
    buildHarbourScene(device);
  }
  const auto path = std::filesystem::path(::testing::TempDir()) / "ClientTest.screenshot.png";
  // A picture left by an earlier run would otherwise satisfy the checks below even if this run
  // wrote nothing.
  std::filesystem::remove(path);
  client::RunOptions options;
  options.window = {.width = 320, .height = 180, .hidden = true, .vsync = false};
  options.screenshot = path;
  options.screenshotFrames = 3;
  int frames = 0;
  // Counts the frames from outside the loop, to be compared with both the requested number and the
  // device's own frame count.
  options.beforeFrame = [&](float) { ++frames; };
  auto ran = client::run(device, options);
  ASSERT_TRUE(ran) << ran.error().message;
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(device.time().frameCount, 3u);

  Picture p = Picture::load(path);
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 180);
  EXPECT_GT(p.average(130, 5, 190, 30).b, 0.6f) << "the sky of the scene, from the window's own frame";
}

}  // namespace
}  // namespace clienttest
