// The client as the game runs it: a window whose size is the device's screen, and the run
// loop that writes its screenshot after a number of frames.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "RenderFixture.h"
#include "TestScene.h"
#include "client/Client.h"
#include "engine/render/Screen.h"

namespace clienttest {
namespace {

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

TEST(ClientTest, TheRunLoopWritesItsScreenshotAfterItsFramesAndStops) {
  engine::Device device{{.name = "screenshot", .logLevel = "warn"}};
  {
    engine::Device::Scope scope{device};
    buildHarbourScene(device);
  }
  const auto path = std::filesystem::path(::testing::TempDir()) / "ClientTest.screenshot.png";
  std::filesystem::remove(path);
  client::RunOptions options;
  options.window = {.width = 320, .height = 180, .hidden = true, .vsync = false};
  options.screenshot = path;
  options.screenshotFrames = 3;
  int frames = 0;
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
