// Sliders, input fields and scroll views worked by the pointer and the keyboard, and the
// handlers they call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class WidgetsTest : public uitest::UiFixture {};

TEST_F(WidgetsTest, ASliderFollowsThePointerAndReportsTheRelease) {
  // The button size slider: 0.5 to 1.5, 600 canvas units (400 pixels) wide at the centre.
  Slider& size = element<Slider>(canvasObject, "SliderSize", {0, 0}, {600, 40});
  size.setRange(0.5f, 1.5f);
  std::vector<float> changes;
  int released = 0;
  size.onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  size.onRelease.AddListener([&] { ++released; });

  // A quarter of the way along: 440 + 100 pixels.
  input.TouchDown(0, {540, 360});
  device.step();
  EXPECT_FLOAT_EQ(size.value(), 0.75f) << "a press sets the value at once";
  // 740 is 300 of the 400 pixels from the left end at 440, so the value is 0.5 + 0.75 * 1 = 1.25.
  // The 5 pixels of vertical drift must not count.
  input.TouchMove(0, {740, 365});
  device.step();
  EXPECT_FLOAT_EQ(size.value(), 1.25f);
  input.TouchMove(0, {2000, 365});
  device.step();
  EXPECT_FLOAT_EQ(size.value(), 1.5f) << "past the end holds the end";
  EXPECT_EQ(released, 0);
  input.TouchUp(0, {2000, 365});
  device.step();
  EXPECT_EQ(released, 1);
  // Exactly three calls: the release at the held end adds none, since the value is already 1.5.
  EXPECT_EQ(changes, (std::vector<float>{0.75f, 1.25f, 1.5f}));

  // A press at 440, the left end, would give 0.5 if the slider still reacted. Neither the value
  // nor the release count may move.
  size.setInteractable(false);
  tap({440, 360});
  EXPECT_FLOAT_EQ(size.value(), 1.5f);
  EXPECT_EQ(released, 1);
}

TEST_F(WidgetsTest, SliderValuesAreClampedAndRounded) {
  Slider& s = element<Slider>(canvasObject, "s", {0, 0});
  s.setRange(0, 10);
  // Values outside 0 to 10 stop at the nearer end. With whole numbers on, halves go to the even
  // neighbour: 2.5 gives 2 while 3.5 gives 4, so plain rounding up of halves would fail here.
  struct Case {
    bool whole;
    float set;
    float value;
  } cases[] = {{false, 3.7f, 3.7f}, {false, -2, 0}, {false, 12, 10}, {true, 3.7f, 4}, {true, 2.5f, 2}, {true, 3.5f, 4}};
  for (const Case& c : cases) {
    s.setWholeNumbers(c.whole);
    s.setValue(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.value) << c.set << (c.whole ? " whole" : "");
  }
  // The listener joins after the loop, so the changes made by the cases are not counted. Whole
  // numbers are still on from the last case, which leaves 7 as it is.
  int calls = 0;
  s.onValueChanged.AddListener([&](float) { ++calls; });
  s.SetValueWithoutNotify(7);
  // The silent call has already stored 7, so this one finds nothing to change and stays quiet too.
  s.setValue(7);
  EXPECT_EQ(calls, 0) << "no change, no call";
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.7f);
}

class InputFieldTest : public uitest::UiFixture {
 protected:
  // Members are built in the order they are declared: the field must come before the text, which
  // is attached to the field's object.
  InputField& field = element<InputField>(canvasObject, "ChatInput", {0, -400}, {1200, 80});
  Text& shown = element<Text>(field.gameObject(), "Text", {0, 0}, {1200, 80});
  std::vector<std::string> changed, ended, submitted;

  void SetUp() override {
    field.textComponent = &shown;
    field.onValueChanged.AddListener([this](const std::string& s) { changed.push_back(s); });
    field.onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    field.onSubmit.AddListener([this](const std::string& s) { submitted.push_back(s); });
  }
  // The journals go before the device, whose teardown would end a running edit.
  void TearDown() override { EventSystem::of(device).Focus(nullptr); }
};

TEST_F(InputFieldTest, AClickFocusesAndTheKeyboardTypesIntoIt) {
  input.TypeText("lost");
  // This step uses up the typed text while nothing has focus, so "lost" must not turn up in the
  // field after the later click.
  device.step();
  EXPECT_EQ(field.text(), "") << "nothing is focused yet";

  tap(pixel({0, -400}));
  EXPECT_TRUE(field.isFocused());
  // The newline in typed text is neither inserted nor taken as a submit; only the Return key below
  // submits. The five letters arrive in one step and make one change call, not five.
  input.TypeText("ahoy!\n");
  device.step();
  input.KeyPress(KeyCode::Backspace);
  device.step();
  EXPECT_EQ(field.text(), "ahoy");
  EXPECT_EQ(shown.text(), "ahoy") << "the shown text follows";
  EXPECT_EQ(changed, (std::vector<std::string>{"ahoy!", "ahoy"}));

  input.KeyPress(KeyCode::Return);
  device.step();
  EXPECT_EQ(submitted, (std::vector<std::string>{"ahoy"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"ahoy"}));
  EXPECT_FALSE(field.isFocused());
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEdit) {
  field.ActivateInputField();
  input.TypeText("half a line");
  device.step();
  // The field spans -440 to -360 in canvas height, so a press at 300 is well clear of it. The edit
  // ends with its text kept, but that is no submit.
  tap(pixel({0, 300}));
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"half a line"}));
  EXPECT_TRUE(submitted.empty());

  field.ActivateInputField();
  // There is no step before the check: switching the object off has to end the edit within the
  // call itself.
  field.gameObject().SetActive(false);
  EXPECT_EQ(ended.size(), 2u) << "switched off while editing";
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCharacters) {
  // Four characters here are eight bytes. A limit counted in bytes would stop after "čš".
  field.setCharacterLimit(4);
  field.ActivateInputField();
  input.TypeText("čšžđ and more");  // two bytes each for the first four
  device.step();
  EXPECT_EQ(field.text(), "čšžđ");
  input.KeyPress(KeyCode::Backspace);
  device.step();
  EXPECT_EQ(field.text(), "čšž") << "one character, two bytes";
  // The limit holds for text set from code as well as for typed text.
  field.setText("abcdef");
  EXPECT_EQ(field.text(), "abcd");
}

TEST_F(WidgetsTest, AScrollViewMovesItsContent) {
  // The chat: a 200-high view on a 500-high log hanging from its top left.
  ScrollRect& scroll = element<ScrollRect>(canvasObject, "ChatScroll", {0, 0}, {800, 200});
  RectTransform& log = element<Text>(scroll.gameObject(), "ChatText", {0, 0}, {800, 500}).rectTransform();
  // With anchor and pivot both at the top left, the anchored y is how far the log is lifted above
  // the top of the view: 0 shows its first lines.
  log.setAnchors({0, 1}, {0, 1});
  log.setPivot({0, 1});
  log.setAnchoredPosition({0, 0});
  scroll.content = &log;

  // The position runs from 1 at the top to 0 at the bottom. The hidden part is 500 - 200 = 300
  // high, so y = (1 - position) * 300.
  scroll.setVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(log.anchoredPosition().y, 300) << "the bottom of the log in view";
  scroll.setVerticalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(log.anchoredPosition().y, 0);
  // Out of range values are clamped, which also leaves the log at the top, where the drag below
  // has to start.
  scroll.setVerticalNormalizedPosition(2);
  EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1);

  // Dragging up by 100 pixels (150 canvas units) lifts the log by half of what is hidden.
  input.TouchDown(0, pixel({0, 0}));
  device.step();
  input.TouchMove(0, pixel({0, 0}) + Vector2{0, 100});
  device.step();
  input.TouchUp(0, pixel({0, 0}) + Vector2{0, 100});
  device.step();
  // Lifted by 150 of 300, the position is 1 - 150 / 300 = 0.5. It is read a step after the
  // release, so the log must stay where the drag left it.
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.5f, 1e-4f);
  EXPECT_NEAR(log.anchoredPosition().y, 150, 0.01f);
}

}  // namespace
