// Screens built from their files: the widget tree, the handlers bound by name, and a fault
// with file, path and key for everything a file gets wrong.
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "UiFixture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLoader.h"

namespace uitest {
namespace {

using ::testing::HasSubstr;

// A screen's behaviour: records what its widgets called.
class Menu final : public Component, public UiBindable {
 public:
  // Calls in the order they came, each with its argument, so one comparison checks handler, value
  // and order.
  std::vector<std::string> calls;
  // Stays null until BindUi runs and finds a text of that name.
  Ref<Text> ZlatoTxt;

  void ClickShop() { calls.push_back("ClickShop"); }
  void ClickBonusVideo(bool small) { calls.push_back(small ? "ClickBonusVideo(true)" : "ClickBonusVideo(false)"); }
  // std::to_string writes six decimals, so 1.25 is recorded as "1.250000".
  void ChangeSize(float v) { calls.push_back("ChangeSize " + std::to_string(v)); }
  void ClikName(std::string name) { calls.push_back("ClikName " + name); }
  void Pick(int i) { calls.push_back("Pick " + std::to_string(i)); }

  // These names are what screen files may call. The five methods take nothing, a bool, a float, a
  // string and an int, which lets the tests check each kind of argument and each mismatch.
  void RegisterUiHandlers(UiHandlerTable& h) override {
    h.Add("ClickShop", *this, &Menu::ClickShop);
    h.Add("ClickBonusVideo", *this, &Menu::ClickBonusVideo);
    h.Add("ChangeSize", *this, &Menu::ChangeSize);
    h.Add("ClikName", *this, &Menu::ClikName);
    h.Add("Pick", *this, &Menu::Pick);
  }
  // Asks for the widget by name; if the screen has none, the loader reports a fault under that
  // name and the reference stays null.
  void BindUi(UiRefs& refs) override { ZlatoTxt = refs.get<Text>("ZlatoTxt"); }
};

// Screens are built under the fixture's canvas, which also carries the Menu whose handlers they
// call. Files that are included or loaded by name go into a folder of the test's own.
class UiLoaderTest : public UiFixture {
 protected:
  GameObject& root = canvasObject;
  // A member initialiser, so the menu is already on the root when SetUp collects the handlers.
  Menu& menu = root.AddComponent<Menu>();
  // The test's name is part of the folder name, so two tests of this suite don't see or delete
  // each other's files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("ui-loader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  UiLoader loader{dir};

  void SetUp() override {
    std::filesystem::create_directories(dir);
    // Must come before any load: handler names are looked up while the file is being built, and a
    // name not collected by then is a fault.
    loader.CollectHandlers(root);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the loader reads it.
  void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

  // Printed when an assertion on the number of faults fails, to show which ones came up.
  std::string faultText() const {
    std::string all;
    for (const UiFault& f : loader.faults()) all += f.describe() + "\n";
    return all;
  }
  // The path must exist, since the result of Find is used unchecked; tests that expect a widget to
  // be missing call Find themselves.
  GameObject& at(const char* path) { return root.transform().Find(path)->gameObject(); }
};

// Covers the widget kinds in both their short and long forms, such as an image or a button given
// as a plain string or as an object. The raw string needs the j delimiter because calls like
// "ClickBonusVideo(true)" contain a bracket followed by a quote, which would end a plain one.
constexpr const char* kScreen = R"j({
  // comments are allowed in screen files
  "name": "Main",
  "anchor": "stretch",
  "children": [
    {"name": "Gold", "anchor": "top-right", "pos": [-30, -30], "size": [300, 60],
     "image": {"color": "#ff000080", "sprite": "panel", "type": "sliced"},
     "children": [{"name": "ZlatoTxt", "anchor": "stretch", "text": {"value": "0", "size": 30, "align": "right", "color": "#ffd700"}}]},
    {"button": "ClickShop", "pos": [0, 300], "size": [300, 90], "image": "white", "label": "SHOP"},
    {"name": "Small", "button": "ClickBonusVideo(true)", "pos": [0, -100]},
    {"name": "Big", "button": {"call": "ClickBonusVideo(false)", "interactable": false}},
    {"name": "Third", "button": "Pick(3)"},
    {"name": "SliderSize", "slider": {"min": 0.5, "max": 1.5, "value": 1, "onValueChanged": "ChangeSize"}},
    {"name": "ImeInput", "size": [600, 80], "input": {"limit": 20, "onEndEdit": "ClikName", "style": {"size": 32}}},
    {"name": "ShopAnimator", "animator": "panel", "fade": {"alpha": 0.5}, "active": false},
    {"name": "List", "size": [400, 300], "scroll": {"content": "Content"},
     "children": [{"name": "Content", "anchor": "top-left", "size": [400, 900]}]}
  ]
})j";

TEST_F(UiLoaderTest, BuildsTheTreeTheFileDescribes) {
  GameObject* main = loader.LoadText(kScreen, "main.json", root);
  // Fills in the components' references, so it has to follow the load that creates the widgets.
  loader.Bind(root);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(loader.faults().size(), 0u) << faultText();

  // Anchors, pivots, positions and sizes: the gold panel hangs 30 units in from the top
  // right corner; at 2/3 of a pixel per unit it is 200 x 40 pixels, 20 in from the corner.
  Rect gold = RectTransform::Of(at("Main/Gold")).screenRect();
  EXPECT_NEAR(gold.xMax(), 1280 - 20, 0.01);
  EXPECT_NEAR(gold.yMax(), 720 - 20, 0.01);
  EXPECT_NEAR(gold.width, 200, 0.01);
  EXPECT_NEAR(gold.height, 40, 0.01);
  auto* img = root.transform().Find("Main/Gold")->gameObject().GetComponent<Image>();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->sprite, "panel");
  EXPECT_EQ(img->type, ImageType::Sliced);
  // The last two hex digits, 80, are the alpha: 128 of 255.
  EXPECT_NEAR(img->color().a, 128.0f / 255.0f, 1e-6);

  // The text field a component works with is bound by its name.
  ASSERT_NE(menu.ZlatoTxt.get(), nullptr);
  EXPECT_EQ(menu.ZlatoTxt->fontSize, 30);
  // The file says just "right"; vertically the text is centred.
  EXPECT_EQ(menu.ZlatoTxt->alignment, TextAnchor::MiddleRight);

  // A button without a name is named after its handler; its label is a child text.
  Transform* shop = root.transform().Find("Main/ClickShop");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->Find("Text")->gameObject().GetComponent<Text>()->text(), "SHOP");

  // Panels keep their animator and fade group, and start as the file says.
  GameObject& panel = root.transform().Find("Main/ShopAnimator")->gameObject();
  // Find also reaches inactive objects, so a panel that starts hidden can still be looked up.
  EXPECT_FALSE(panel.activeSelf());
  ASSERT_NE(panel.GetComponent<Animator>(), nullptr);
  EXPECT_FLOAT_EQ(panel.GetComponent<CanvasGroup>()->alpha, 0.5f);

  GameObject& list = root.transform().Find("Main/List")->gameObject();
  // The file gives the content as a child's name, and the loader turns it into that child's rect
  // transform.
  EXPECT_EQ(list.GetComponent<ScrollRect>()->content.get(), root.transform().Find("Main/List/Content")->gameObject().GetComponent<RectTransform>());
}

TEST_F(UiLoaderTest, WidgetsCallTheirHandlersWithTheirArguments) {
  // Bind isn't called here: handlers are attached during the load, and binding is needed for
  // widget references alone.
  loader.LoadText(kScreen, "main.json", root);
  ASSERT_EQ(loader.faults().size(), 0u) << faultText();

  // Clicked through the event system, as a player does.
  tap(RectTransform::Of(at("Main/ClickShop")).screenRect().center());
  at("Main/Small").GetComponent<Button>()->Press();
  // Leaves no entry in the list, which is why five calls are expected from six widgets.
  at("Main/Big").GetComponent<Button>()->Press();  // not interactable
  at("Main/Third").GetComponent<Button>()->Press();
  // Within the slider's 0.5 to 1.5 and different from its starting value of 1. Setting that
  // starting value from the file called no handler, or the list would hold one more entry.
  at("Main/SliderSize").GetComponent<Slider>()->setValue(1.25f);
  auto* field = at("Main/ImeInput").GetComponent<InputField>();
  field->ActivateInputField();
  field->AppendText("captain");
  // The handler hears of the text once, on submitting; activating the field and adding text call
  // nothing.
  field->Submit();

  EXPECT_THAT(menu.calls, ::testing::ElementsAre("ClickShop", "ClickBonusVideo(true)", "Pick 3", "ChangeSize 1.250000",
                                                 "ClikName captain"));
}

TEST_F(UiLoaderTest, AHandlerOfADestroyedComponentIsNotCalled) {
  loader.LoadText(R"j({"name": "B", "button": "ClickShop"})j", "b.json", root);
  // Fetched before the menu is destroyed; the button belongs to another object and lives on.
  Button* b = root.transform().Find("B")->gameObject().GetComponent<Button>();
  device.scene().Destroy(menu);
  // Runs a frame before the press, so the component is gone by then even if its destruction waits
  // for the frame to end.
  device.step();
  b->Press();  // the menu is gone: nothing to call, and no crash
  SUCCEED();
}

// Each fault names the file, the object's path and the key; the rest is still built.
struct FaultCase {
  const char* json;
  // Starts at the root's name. An object without a usable name can't be named itself, so its
  // parent's path stands here; text that can't be read as one object has an empty path.
  const char* path;
  // A key inside a nested object is written with a dot, as in "image.color".
  const char* key;
  // A part of the message, not the whole, so the wording around it may change.
  const char* message;
};

TEST_F(UiLoaderTest, ReportsEveryFaultWithFilePathAndKey) {
  // Each text holds exactly one mistake, because the loop expects exactly one fault. A mismatched
  // argument is caught while loading, before anything is pressed, and for includes the fault is
  // put on the object whose children list holds them.
  const FaultCase cases[] = {
      {R"j({"name": "P", "children": [{"name": "B", "button": "ClickShp"}]})j", "Canvas/P/B", "button", "unknown handler \"ClickShp\""},
      {R"j({"name": "P", "anchor": "middle"})j", "Canvas/P", "anchor", "unknown anchor"},
      {R"j({"name": "P", "anchor": [1, 2, 3]})j", "Canvas/P", "anchor", "unknown anchor"},
      {R"j({"anchor": "center"})j", "Canvas", "name", "missing field"},
      {R"j({"name": "P", "sise": [1, 2]})j", "Canvas/P", "sise", "unknown key"},
      {R"j({"name": "P", "size": [1]})j", "Canvas/P", "size", "pair of numbers"},
      {R"j({"name": "P", "image": {"color": "#12"}})j", "Canvas/P", "image.color", "must be a colour"},
      {R"j({"name": "P", "button": "ClickBonusVideo"})j", "Canvas/P", "button", "takes a bool argument, the call gives no"},
      {R"j({"name": "P", "button": "ClickShop(3)"})j", "Canvas/P", "button", "takes no argument, the call gives an int"},
      {R"j({"name": "P", "button": "Click Shop"})j", "Canvas/P", "button", "is not a handler call"},
      {R"j({"name": "P", "button": {"interactable": true}})j", "Canvas/P", "button.call", "missing field"},
      {R"j({"name": "P", "slider": {"onValueChanged": "ClikName"}})j", "Canvas/P", "slider.onValueChanged", "takes a string argument"},
      {R"j({"name": "P", "slider": {"onRelease": "ChangeSize"}})j", "Canvas/P", "slider.onRelease", "takes a float argument"},
      {R"j({"name": "P", "input": {"onEndEdit": "Pick"}})j", "Canvas/P", "input.onEndEdit", "takes an int argument"},
      {R"j({"name": "P", "scroll": {"content": "Nope"}})j", "Canvas/P", "scroll.content", "no child \"Nope\""},
      {R"j({"name": "P", "animator": "wobble"})j", "Canvas/P", "animator", "unknown animator preset"},
      {R"j({"name": "P", "components": ["Nobody"]})j", "Canvas/P", "components", "unknown component \"Nobody\""},
      {R"j({"name": "P", "text": {"align": "middle"}})j", "Canvas/P", "text.align", "unknown alignment"},
      {R"j({"name": "P", "active": "yes"})j", "Canvas/P", "active", "must be true or false"},
      {R"j({"name": "P", "children": {"name": "Q"}})j", "Canvas/P", "children", "must be a list"},
      {R"j({"name": "a/b"})j", "Canvas", "name", "is not a name"},
      {R"j({"name": "P",)j", "", "", "parse error"},
      {R"j([1, 2])j", "", "", "must hold one object"},
      {R"j({"name": "P", "children": [{"include": "../secret.json"}]})j", "Canvas/P", "include", "not a file name inside the UI folder"},
      {R"j({"name": "P", "children": [{"include": "missing.json"}]})j", "Canvas/P", "include", "cannot read"},
  };
  for (const FaultCase& c : cases) {
    // Faults add up in a loader, so each case gets a new one. What earlier cases built may remain
    // under the root, since just the faults are looked at.
    UiLoader fresh{dir};
    fresh.CollectHandlers(root);
    // The text is passed in directly; the file name serves to label the faults and no such file
    // exists.
    fresh.LoadText(c.json, "screen.json", root);
    SCOPED_TRACE(c.json);
    // Must stop the test here, as the first fault is read below. The lambda lists the faults of
    // this loader, while faultText reads the fixture's.
    ASSERT_EQ(fresh.faults().size(), 1u) << [&] {
      std::string all;
      for (const UiFault& f : fresh.faults()) all += f.describe() + "\n";
      return all;
    }();
    const UiFault& f = fresh.faults()[0];
    EXPECT_EQ(f.file, "screen.json");
    EXPECT_EQ(f.path, c.path);
    EXPECT_EQ(f.key, c.key);
    EXPECT_THAT(f.message, HasSubstr(c.message));
  }
}

TEST_F(UiLoaderTest, AFaultyWidgetLeavesTheRestOfTheScreenWhole) {
  // The bad button has two mistakes, an unknown handler and an unknown anchor, and both are
  // reported: the first doesn't end the work on that widget.
  loader.LoadText(R"j({"name": "P", "children": [
      {"name": "Bad", "button": "Missing", "anchor": "nowhere"},
      {"button": "ClickShop"}]})j",
                  "screen.json", root);
  EXPECT_EQ(loader.faults().size(), 2u) << faultText();
  // The object is built in spite of its faults, so paths leading to it still work.
  ASSERT_NE(root.transform().Find("P/Bad"), nullptr);
  // The sibling after the faulty one has its handler and calls it.
  root.transform().Find("P/ClickShop")->gameObject().GetComponent<Button>()->Press();
  EXPECT_THAT(menu.calls, ::testing::ElementsAre("ClickShop"));
}

TEST_F(UiLoaderTest, IncludedFilesBuildInPlaceWithTheirEntryLaidOver) {
  // The file itself says nothing about being active or where it stands; both come from the entry
  // that includes it.
  write("shop.json", R"j({"name": "ShopAnimator", "animator": "panel", "children": [{"button": "ClickShop"}]})j");
  // Includes itself, which would build without end if the loader didn't keep track of the files it
  // is in.
  write("loop.json", R"j({"name": "Loop", "children": [{"include": "loop.json"}]})j");
  write("main.json", R"j({"name": "Main", "children": [
      {"include": "shop.json", "active": false, "pos": [10, 20]},
      {"include": "loop.json"}]})j");
  ASSERT_NE(loader.Load("main.json", root), nullptr);
  // Found under the name given in the included file, directly below Main: the include adds no
  // level of its own.
  GameObject& shop = root.transform().Find("Main/ShopAnimator")->gameObject();
  EXPECT_FALSE(shop.activeSelf());
  // The entry's position is laid over the included object, while the file's children are kept.
  EXPECT_EQ(RectTransform::Of(shop).anchoredPosition(), Vector2(10, 20));
  EXPECT_NE(shop.transform().Find("ClickShop"), nullptr);
  // The loop is refused once and costs nothing else; the shop beside it is complete.
  ASSERT_EQ(loader.faults().size(), 1u) << faultText();
  // The fault names the file that holds the offending include, not the one the load began with.
  EXPECT_EQ(loader.faults()[0].file, "loop.json");
  // The outer Loop was built, and the include inside it was refused.
  EXPECT_EQ(loader.faults()[0].path, "Canvas/Main/Loop");
  EXPECT_THAT(loader.faults()[0].message, HasSubstr("includes itself"));
}

TEST_F(UiLoaderTest, AMissingWidgetOfAComponentIsAFault) {
  loader.LoadText(R"j({"name": "Main"})j", "main.json", root);
  // The load itself has nothing to complain about; the missing text comes to light when the menu
  // asks for it here.
  loader.Bind(root);
  ASSERT_EQ(loader.faults().size(), 1u);
  EXPECT_EQ(loader.faults()[0].key, "ZlatoTxt");
  // A component has to reckon with a null reference after a fault, since loading and binding carry
  // on.
  EXPECT_EQ(menu.ZlatoTxt.get(), nullptr);
}

}  // namespace
}  // namespace uitest
