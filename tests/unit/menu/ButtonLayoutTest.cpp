// The battle button layout editor: its copies start where the battle puts the buttons, a
// drag keeps a copy whole on the screen, and what it stores is where the battle screen puts
// its buttons, at the size the slider set.
#include <gmock/gmock.h>

#include "MenuDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "game/battle/ship/BattleButtons.h"
#include "game/scenes/BattleSkeleton.h"

namespace menu_test {
namespace {

using game::SecurePlayerPrefs;
namespace keys = game::keys;

constexpr const char* kEditor = "Canvas/SettingsScreens/GameButtonsAnimator";

Vector2 stored(MenuDevice& d, std::string_view button) {
  return d.on([&] {
    keys::ButtonKeys k = keys::buttonKeys(button);
    return Vector2{SecurePlayerPrefs::Get(k.xKey()), SecurePlayerPrefs::Get(k.yKey())};
  });
}

class ButtonLayoutTest : public ::testing::Test {
 protected:
  MenuDevice d;
  void SetUp() override {
    d.device.scenes().Register("Battle", 7, [](engine::Scene& s) { game::buildBattleSkeleton(s); });
    d.open();
    d.click("Canvas/MenuAnimator/ClickSettings");
    d.seconds(2.0f);
    d.click("Canvas/SettingsScreens/SettingsAnimator/ClickGameButtons");
    d.seconds(2.0f);
    ASSERT_TRUE(d.shown(kEditor));
  }
  engine::RectTransform& copy(const char* name) {
    return engine::RectTransform::Of(d.at(std::string(kEditor) + "/Buttons/" + name));
  }
  Vector2 canvasSize() { return d.on([&] { return copy("ButtonLongRange").rootCanvas()->size(); }); }
};

TEST_F(ButtonLayoutTest, TheFirstVisitStoresTheBattleDefaults) {
  for (std::string_view name : keys::kMovableButtons) {
    SCOPED_TRACE(name);
    Vector2 expected;
    ASSERT_TRUE(game::BattleButtons::DefaultPlace(std::string(name), canvasSize(), {100, 100}, expected));
    EXPECT_EQ(stored(d, name), expected);
    EXPECT_EQ(copy(std::string(name).c_str()).anchoredPosition(), expected);
  }
}

TEST_F(ButtonLayoutTest, ADragPastTheEdgeLeavesTheButtonTouchingIt) {
  const Vector2 from = d.on([&] { return copy("LongRangBtn").screenRect().center(); });
  d.drag(from, {1279, 719});  // the top-right corner of the screen and a little beyond
  d.drag(d.on([&] { return copy("LongRangBtn").screenRect().center(); }), {1290, 730});
  const Vector2 W = canvasSize();
  const Vector2 edge{W.x / 2 - 50, W.y / 2 - 50};
  EXPECT_NEAR(copy("LongRangBtn").anchoredPosition().x, edge.x, 0.01f);
  EXPECT_NEAR(copy("LongRangBtn").anchoredPosition().y, edge.y, 0.01f);
  EXPECT_NEAR(stored(d, "LongRangBtn").x, edge.x, 0.01f) << "stored when the drag ended";
  EXPECT_NEAR(stored(d, "LongRangBtn").y, edge.y, 0.01f);
}

TEST_F(ButtonLayoutTest, TheBattleScreenPutsItsButtonsWhereTheEditorLeftThem) {
  // Move one button, and make all four bigger with the slider (pressed at its right end).
  const Vector2 from = d.on([&] { return copy("ShortRangeLeftBtn").screenRect().center(); });
  d.drag(from, {640, 360});
  engine::Rect slider = d.on([&] { return engine::RectTransform::Of(d.at(std::string(kEditor) + "/SliderSize")).screenRect(); });
  d.tap({slider.xMax() - 0.5f, slider.center().y});
  EXPECT_NEAR(copy("ButtonLongRange").sizeDelta().x, 150.0f, 0.5f) << "every copy follows the one slider";
  const float size = d.on([] { return game::Settings::BTN_SIZE(); });
  EXPECT_NEAR(size, 1.5f, 0.01f) << "stored when the slider was let go";

  std::map<std::string, Vector2> places;
  for (std::string_view name : keys::kMovableButtons) places[std::string(name)] = copy(std::string(name).c_str()).anchoredPosition();

  d.on([&] { d.device.scenes().LoadScene("Battle"); });
  d.frames(3);
  for (const auto& entry : places) {
    const std::string& name = entry.first;  // named, not bound: clang 14 lambdas cannot capture a binding
    const Vector2 place = entry.second;
    SCOPED_TRACE(name);
    engine::GameObject* button = d.on([&] { return d.device.scene().Find("Canvas/BattleButtons/" + name); });
    ASSERT_NE(button, nullptr);
    engine::RectTransform& rect = engine::RectTransform::Of(*button);
    EXPECT_NEAR(rect.anchoredPosition().x, place.x, 0.01f);
    EXPECT_NEAR(rect.anchoredPosition().y, place.y, 0.01f);
    EXPECT_NEAR(rect.sizeDelta().x, 100.0f * size, 0.01f);
  }
}

}  // namespace
}  // namespace menu_test
