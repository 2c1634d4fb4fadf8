// The real game renders a free-for-all battle (its own relay, AI ships) off screen; the PNG
// must show the sky, the sea, a ship and the battle buttons where the layout puts them.
#include <gtest/gtest.h>


#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "RenderFixture.h"


namespace clienttest {
namespace {

float brightness(engine::Color c) { return (c.r + c.g + c.b) / 3.0f; }
float distance(engine::Color a, engine::Color b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

int runGame(const std::vector<std::string>& args, const std::filesystem::path& dir) {
  return client_test::runGame(args, dir, "screenshot-test");
}

TEST(BattleScreenshot, ShowsSkySeaAShipAndTheBattleButtons) {
  auto dir = std::filesystem::temp_directory_path() / ("salvo-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto png = dir / "battle.png";
  // The game's own relay on a free port, so that nothing else running here joins its room.
  std::filesystem::create_directories(dir / "salvo");
  std::ofstream(dir / "salvo" / "salvo.json") << R"({"network": {"embedded_relay_port": 0}})";
  // A few seconds of battle: the ship is placed and the camera is on its deck battery.
  ASSERT_EQ(runGame({"--screenshot", png.string(), "--frames", "300", "--log-level", "warn", "--seed", "7"},
                    dir),
            0);
  Picture p = Picture::load(png);
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);
  auto box = [&](float x0, float y0, float x1, float y1) {
    return p.average(static_cast<int>(x0 * p.width), static_cast<int>(y0 * p.height), static_cast<int>(x1 * p.width),
                     static_cast<int>(y1 * p.height));
  };

  engine::Color sky = box(0.3f, 0.05f, 0.7f, 0.15f);
  engine::Color sea = box(0.05f, 0.55f, 0.3f, 0.75f);
  EXPECT_GT(sea.b, sea.r) << "blue-green water";
  EXPECT_GT(sea.g, sea.r);
  EXPECT_GT(brightness(sky), brightness(sea)) << "the sky above is lighter than the sea";
  EXPECT_GT(distance(sky, sea), 0.1f);

  // The local ship sits in front of the deck camera, low in the middle of the picture.
  int x0 = p.width * 42 / 100, x1 = p.width * 58 / 100, y0 = p.height * 65 / 100, y1 = p.height * 95 / 100;
  int ship = p.count(x0, y0, x1, y1, [&](engine::Color c) { return distance(c, sea) > 0.25f; });
  EXPECT_GT(ship, (x1 - x0) * (y1 - y0) / 4) << "a hull in front of the camera";

  // The four battle buttons in their default places: the shoot button bottom-left, the
  // battery buttons in a row bottom-right (a 1920 x 1080 layout scaled to the screen).
  const float w = 100.0f / 1920.0f;  // a button's width in screen fractions
  const float h = 100.0f / 1080.0f;
  struct Button {
    const char* name;
    float left;
  } buttons[] = {{"ButtonLongRange", 0.0f}, {"ShortRangeLeftBtn", 1 - 3 * w}, {"LongRangBtn", 1 - 2 * w},
                 {"ShortRangeRightBtn", 1 - w}};
  for (const Button& b : buttons) {
    engine::Color c = box(b.left + w * 0.2f, 1 - h * 0.8f, b.left + w * 0.8f, 1 - h * 0.2f);
    EXPECT_GT(distance(c, sea), 0.3f) << b.name << " is not drawn where the layout puts it";
  }
  // The top-left corner holds the health bar, its left end uncovered (the layout's 1920 x 1080
  // units, scaled to the screen): red from 35 units in.
  const float ux = static_cast<float>(p.width) / 1920.0f, uy = static_cast<float>(p.height) / 1080.0f;
  engine::Color healthEnd = p.average(static_cast<int>(40 * ux), static_cast<int>(40 * uy), static_cast<int>(90 * ux),
                                      static_cast<int>(55 * uy));
  EXPECT_GT(healthEnd.r, 0.6f) << "the left end of the health bar is in sight";
  EXPECT_LT(healthEnd.g, 0.3f);
  // The gold counter in the top-right corner shows the balance: white figures on the sky.
  const int gx0 = p.width - static_cast<int>(260 * ux), gx1 = p.width - static_cast<int>(40 * ux);
  const int gy0 = static_cast<int>(30 * uy), gy1 = static_cast<int>(80 * uy);
  int figures = p.count(gx0, gy0, gx1, gy1, [&](engine::Color c) { return distance(c, p.at(gx0, gy0)) > 0.12f; });
  EXPECT_GT(figures, 20) << "the gold counter shows a number";
  if (!::testing::Test::HasFailure()) std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace clienttest
