// The screen's widgets as drawn: rich text colours and weights, fill amounts, sprites and
// the fade of groups, read back from the picture.
#include <gtest/gtest.h>

#include <algorithm>

#include "RenderFixture.h"
#include "TestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace clienttest {
namespace {

using engine::Vector2;

bool red(engine::Color c) { return c.r > 0.6f && c.g < 0.35f && c.b < 0.35f; }
bool white(engine::Color c) { return c.r > 0.75f && c.g > 0.75f && c.b > 0.75f; }
bool lit(engine::Color c) { return c.r + c.g + c.b > 1.5f; }

// The columns where any pixel of the picture passes the test: first and one past the last.
template <class Pred>
std::pair<int, int> columns(const Picture& p, Pred pred) {
  int first = p.width, last = -1;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (pred(p.at(x, y))) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last + 1};
}

class UiRenderTest : public RenderFixture {
 protected:
  // No camera: the frame clears to black and only the canvas shows.
  engine::Canvas& canvas = addCanvas(device);
  engine::GameObject& root = canvas.gameObject();
};

TEST_F(UiRenderTest, RichTextColoursItsRunAndLeavesTheRestInTheTextsColour) {
  auto& text = addText(root, "Line", {0.5f, 0.5f}, {0, 0}, {600, 80}, "<color=#FF0000>RED RED</color> white white", 40);
  text.alignment = engine::TextAnchor::MiddleLeft;
  Picture p = shoot();

  auto [redFrom, redTo] = columns(p, red);
  auto [whiteFrom, whiteTo] = columns(p, white);
  ASSERT_LT(redFrom, redTo) << "the coloured run shows";
  ASSERT_LT(whiteFrom, whiteTo) << "and so does the rest";
  EXPECT_LT(redTo, whiteFrom) << "red first, then white, as written";
  EXPECT_NEAR(redFrom, 20, 8) << "left-aligned in its rectangle (20 px in)";
  EXPECT_EQ(p.count(0, 0, kWidth, 130, lit), 0) << "a middle-aligned line stays near the middle";
}

TEST_F(UiRenderTest, BoldRunsAreDrawnHeavier) {
  addText(root, "Plain", {0.5f, 0.5f}, {0, 60}, {600, 60}, "MMMMMM", 40);
  addText(root, "Bold", {0.5f, 0.5f}, {0, -60}, {600, 60}, "<b>MMMMMM</b>", 40);
  Picture p = shoot();
  int plain = p.count(0, 0, kWidth, kHeight / 2, white);
  int bold = p.count(0, kHeight / 2, kWidth, kHeight, white);
  EXPECT_GT(plain, 500);
  EXPECT_GT(bold, plain * 6 / 5) << "plain " << plain << ", bold " << bold;
}

struct FillCase {
  const char* name;
  engine::FillMethod method;
  int origin;
  float amount;
  bool lit[4];  // quarters: lower-left, lower-right, upper-left, upper-right
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillTest : public UiRenderTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillTest, AFilledImageShowsItsAmountFromItsOrigin) {
  const FillCase& c = GetParam();
  auto& image = addImage(root, "Indicator", {0.5f, 0.5f}, {0, 0}, {200, 200}, engine::Color::white());
  image.type = engine::ImageType::Filled;
  image.fillMethod = c.method;
  image.fillOrigin = c.origin;
  image.setFillAmount(c.amount);
  Picture p = shoot();

  // The image spans 220..420 across and 80..280 down; sample the middle of each quarter.
  const int xs[2] = {270, 370}, ys[2] = {230, 130};  // lower row, then upper (rows run down)
  for (int q = 0; q < 4; ++q) {
    engine::Color s = p.average(xs[q % 2] - 10, ys[q / 2] - 10, xs[q % 2] + 10, ys[q / 2] + 10);
    EXPECT_EQ(lit(s), c.lit[q]) << c.name << ", quarter " << q;
  }
  EXPECT_FALSE(lit(p.average(0, 0, 200, 60))) << "nothing outside the image";
}

INSTANTIATE_TEST_SUITE_P(
    Methods, FillTest,
    ::testing::Values(FillCase{"HalfFromTheLeft", engine::FillMethod::Horizontal, 0, 0.5f, {true, false, true, false}},
                      FillCase{"HalfFromTheRight", engine::FillMethod::Horizontal, 1, 0.5f, {false, true, false, true}},
                      FillCase{"HalfFromTheBottom", engine::FillMethod::Vertical, 0, 0.5f, {true, true, false, false}},
                      FillCase{"QuarterClockwiseFromTheTop", engine::FillMethod::Radial360, 2, 0.25f, {false, false, false, true}},
                      FillCase{"HalfClockwiseFromTheBottom", engine::FillMethod::Radial360, 0, 0.5f, {true, false, true, false}},
                      FillCase{"ThreeQuartersClockwiseFromTheTop", engine::FillMethod::Radial360, 2, 0.75f, {true, true, false, true}},
                      FillCase{"Empty", engine::FillMethod::Radial360, 0, 0.0f, {false, false, false, false}},
                      FillCase{"Full", engine::FillMethod::Horizontal, 0, 1.0f, {true, true, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiRenderTest, SpritesGiveImagesTheirShapeAndUnknownOnesDrawPlain) {
  auto& disc = addImage(root, "Disc", {0.5f, 0.5f}, {-150, 0}, {160, 160}, engine::Color::white());
  disc.sprite = "circle";
  auto& plain = addImage(root, "Plain", {0.5f, 0.5f}, {150, 0}, {160, 160}, engine::Color::white());
  plain.sprite = "no such sprite";
  Picture p = shoot();
  // The disc's centre is lit, its bounding box's corner is not; the plain square's corner is.
  EXPECT_TRUE(lit(p.average(160, 170, 180, 190)));
  EXPECT_FALSE(lit(p.average(92, 102, 100, 110))) << "outside the circle, inside its rectangle";
  EXPECT_TRUE(lit(p.average(392, 102, 400, 110))) << "a name nobody makes is a plain rectangle";
}

TEST_F(UiRenderTest, CanvasesDrawInTheirSortingOrder) {
  auto& above = addCanvas(device, 5);
  addImage(above.gameObject(), "Front", {0.5f, 0.5f}, {0, 0}, {100, 100}, engine::Color::red());
  addImage(root, "Back", {0.5f, 0.5f}, {0, 0}, {200, 200}, engine::Color::white());
  Picture p = shoot();
  EXPECT_TRUE(red(p.average(310, 170, 330, 190))) << "the higher order lies on top, though made first";
  EXPECT_TRUE(white(p.average(230, 100, 250, 120)));
}

TEST_F(UiRenderTest, AScrollViewShowsItsContentOnlyInsideItsViewport) {
  auto& view = addElement(root, "ChatView", {0.5f, 0.5f}, {0, 0}, {200, 100});
  auto& scroll = view.AddComponent<engine::ScrollRect>();
  auto& content = addImage(view, "Content", {0, 1}, {0, 0}, {200, 400}, engine::Color::white());
  scroll.content = &engine::RectTransform::Of(content.gameObject());
  Picture p = shoot();
  EXPECT_TRUE(white(p.average(300, 160, 340, 200))) << "inside the viewport";
  EXPECT_FALSE(lit(p.average(300, 240, 340, 300))) << "the content hangs below the view: cut off";
}

TEST_F(UiRenderTest, WidgetsShowTheirState) {
  // A button that cannot be pressed is greyed out; one that can keeps its colour.
  auto& live = addImage(root, "Live", {0.5f, 0.5f}, {-200, 100}, {120, 60}, engine::Color::white());
  live.gameObject().AddComponent<engine::Button>();
  auto& dead = addImage(root, "Dead", {0.5f, 0.5f}, {0, 100}, {120, 60}, engine::Color::white());
  dead.gameObject().AddComponent<engine::Button>().setInteractable(false);
  // A slider at three quarters has its knob there.
  auto& track = addImage(root, "Volume", {0.5f, 0.5f}, {0, 0}, {400, 30}, {0.3f, 0.3f, 0.3f, 1});
  auto& slider = track.gameObject().AddComponent<engine::Slider>();
  slider.setValue(0.75f);
  // A focused field shows its caret after its text.
  auto& box = addImage(root, "NameField", {0.5f, 0.5f}, {0, -100}, {300, 50}, {0.1f, 0.1f, 0.3f, 1});
  auto& field = box.gameObject().AddComponent<engine::InputField>();
  auto& typed = addText(box.gameObject(), "Text", {0.5f, 0.5f}, {0, 0}, {280, 40}, "Ana", 28);
  typed.alignment = engine::TextAnchor::MiddleLeft;
  field.textComponent = &typed;
  field.setText("Ana");

  Picture unfocused = shoot();
  engine::EventSystem::of(device).Focus(&field);
  Picture focused = shoot();

  float liveLight = unfocused.average(80, 60, 160, 100).r, deadLight = unfocused.average(280, 60, 360, 100).r;
  EXPECT_GT(liveLight, 0.9f);
  EXPECT_LT(deadLight, 0.6f) << "greyed out";
  // The track spans 120..520 across; three quarters along is x = 420, on row 180.
  EXPECT_GT(unfocused.average(415, 175, 425, 185).r, 0.8f) << "the knob at three quarters";
  EXPECT_LT(unfocused.average(215, 175, 225, 185).r, 0.8f) << "no knob at a quarter";
  // After "Ana" (about 55 px from the field's left edge at 180 + 10), in the middle row.
  int before = unfocused.count(230, 265, 290, 295, lit), after = focused.count(230, 265, 290, 295, lit);
  EXPECT_GT(after, before + 20) << "the caret shows while the field has the focus";
}

}  // namespace
}  // namespace clienttest
