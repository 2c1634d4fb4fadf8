// The battle camera on a broadside battery of the player's ship, drawn: it looks out over the
// sea beside the ship, not into the ship's own sails and hull.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RenderFixture.h"
#include "client/Renderer.h"
#include "client/Window.h"
#include "engine/render/Screen.h"
#include "unit/hud/HudDevice.h"

namespace clienttest {
namespace {

constexpr int kWidth = 640, kHeight = 360;

// Open water, lit or in shadow: bluer than it is red or green. Sails, decks and hulls are not.
bool sea(engine::Color c) { return c.b > c.r + 0.08f && c.b >= c.g; }

class BroadsideViewTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    auto w = client::Window::open({.width = kWidth, .height = kHeight, .hidden = true, .vsync = false});
    ASSERT_TRUE(w) << w.error().message;
    window = std::move(w.value());
    auto r = client::Renderer::create();
    ASSERT_TRUE(r) << r.error().message;
    renderer = std::move(r.value());
    d.on([] { engine::Screen::SetResolution(kWidth, kHeight); });
    d.playerShip(GetParam());
  }

  // The view from the battery `button` selects, once the camera has arrived.
  Picture view(const std::string& button) {
    d.select(button);
    renderer->update(d.device);
    auto path = std::filesystem::path(::testing::TempDir()) / ("BroadsideView." + std::string(GetParam()) + "." + button + ".png");
    auto written = client::renderToPng(*renderer, d.device, path, kWidth, kHeight);
    EXPECT_TRUE(written) << written.error().message;
    return Picture::load(path);
  }

  hud_test::HudDevice d;
  std::unique_ptr<client::Window> window;
  std::unique_ptr<client::Renderer> renderer;
};

TEST_P(BroadsideViewTest, ABroadsideLooksOutOverTheSeaBesideTheShip) {
  for (const char* side : {"ShortRangeLeftBtn", "ShortRangeRightBtn"}) {
    Picture p = view(side);
    ASSERT_EQ(p.width, kWidth);
    // Below the horizon, clear of the buttons in the corners.
    const int x0 = kWidth / 10, x1 = kWidth * 9 / 10, y0 = kHeight * 45 / 100, y1 = kHeight * 85 / 100;
    const float share = static_cast<float>(p.count(x0, y0, x1, y1, sea)) / static_cast<float>((x1 - x0) * (y1 - y0));
    EXPECT_GT(share, 0.7f) << side << ": most of the view below the horizon is the sea";
  }
}

INSTANTIATE_TEST_SUITE_P(Ships, BroadsideViewTest, ::testing::Values("Etruscan", "black_pearl", "armyship5"));

}  // namespace
}  // namespace clienttest
