// The real game in a window (under the tests' Xvfb) in the tutorial's first lesson: the
// screenshot must show the instruction line's white letters on its dark band and the hand
// hint, outlined, over the sea, where the UI dump says they are.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "RenderFixture.h"


namespace clienttest {
namespace {

float brightness(engine::Color c) { return (c.r + c.g + c.b) / 3.0f; }

struct Box {
  int x0, y0, x1, y1;
  int area() const { return (x1 - x0) * (y1 - y0); }
};

// The picture's pixels under a dumped object (the dump counts from the bottom).
Box boxOf(const nlohmann::json& dump, const std::string& path, const Picture& p) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path) {
      const auto& r = o["rect"];
      const float screenH = dump["screen"][1].get<float>();
      const float scale = static_cast<float>(p.height) / screenH;
      return {static_cast<int>(r[0].get<float>() * scale),
              static_cast<int>((screenH - r[1].get<float>() - r[3].get<float>()) * scale),
              static_cast<int>((r[0].get<float>() + r[2].get<float>()) * scale),
              static_cast<int>((screenH - r[1].get<float>()) * scale)};
    }
  return {0, 0, 0, 0};
}

bool active(const nlohmann::json& dump, const std::string& path) {
  for (const auto& o : dump["objects"])
    if (o["path"] == path) return o.value("active", false);
  return false;
}

TEST(TutorialScreenshot, TheFirstLessonShowsItsInstructionAndTheTappingHand) {
  const auto dir = std::filesystem::temp_directory_path() / ("salvo-tutorial-shot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "salvo");
  std::ofstream(dir / "salvo" / "salvo.json") << R"({"network": {"embedded_relay_port": 0}})";
  const std::string shot = (dir / "lesson.png").string(), ui = (dir / "lesson.json").string();
  std::ofstream(dir / "script.jsonl") << R"({"after": 4.5, "screenshot": ")" + shot + R"("}
{"dump": ")" + ui + R"("}
{"quit": true}
)";
  ASSERT_EQ(client_test::runGame({"--scene", "Tutorial", "--ui-script", (dir / "script.jsonl").string(), "--log-level", "warn"},
                                  dir, "tutorial-screenshot-test"),
            0);

  std::ifstream in(ui);
  nlohmann::json dump = nlohmann::json::parse(in);
  Picture p = Picture::load(shot);
  ASSERT_GT(p.width, 0);
  ASSERT_TRUE(active(dump, "Canvas/FingerTouch")) << "the hand is shown in the first lesson";

  // The instruction: a dark band with a good share of white letter pixels.
  Box band = boxOf(dump, "Canvas/StepPanel", p);
  ASSERT_GT(band.area(), 0);
  int letters = p.count(band.x0, band.y0, band.x1, band.y1, [](engine::Color c) { return brightness(c) > 0.8f; });
  int dark = p.count(band.x0, band.y0, band.x1, band.y1, [](engine::Color c) { return brightness(c) < 0.45f; });
  EXPECT_GT(letters, band.area() / 60) << "the instruction's letters";
  EXPECT_GT(dark, band.area() / 2) << "the band under them";

  // The hand: white with a dark outline, over the blue sea.
  Box hand = boxOf(dump, "Canvas/FingerTouch", p);
  ASSERT_GT(hand.area(), 0);
  int skin = p.count(hand.x0, hand.y0, hand.x1, hand.y1, [](engine::Color c) { return brightness(c) > 0.85f; });
  int outline = p.count(hand.x0, hand.y0, hand.x1, hand.y1, [](engine::Color c) { return brightness(c) < 0.25f; });
  EXPECT_GT(skin, hand.area() / 8) << "the hand's face";
  EXPECT_GT(outline, hand.area() / 40) << "its outline";
  engine::Color beside = p.average(hand.x1 + 40, hand.y0, hand.x1 + 120, hand.y1);
  EXPECT_GT(beside.b, beside.r) << "the sea beside it";
  EXPECT_LT(p.count(hand.x1 + 40, hand.y0, hand.x1 + 120, hand.y1, [](engine::Color c) { return brightness(c) > 0.85f; }),
            skin / 4)
      << "the hand stands out from the sea";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace clienttest
