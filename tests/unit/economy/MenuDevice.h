/*
 * Lets the economy tests drive the shop frame by frame without the real menu around it.
 * Constructing a MenuDevice installs the desktop services and counting callbacks; a test may then
 * store values through on(), and build() or buildFromScreens() assembles a sleeping root, wakes it
 * and runs the first frames. From there tests act through the component accessors or press(), let
 * time pass with frames() or seconds(), and read back widgets, gold, log lines and call counts.
 * root is null until one of the two builders has run, so whatever reaches through it must come
 * later. Test code that uses device-bound state such as the stored preferences goes inside on(),
 * which opens the device's scope around it.
 */
#pragma once
// One headless device with the shop's components on a menu root and the widgets they work
// with, the ship classes of data/ships.json, the desktop store priced from a products file,
// the desktop adverts, analytics in a file of a temporary directory, and a wall clock the
// test moves. The widgets are named as the menu names them.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLoader.h"
#include "game/battle/ship/ShipTemplates.h"
#include "game/menu/BuyGuns.h"
#include "game/menu/PlayerStats.h"
#include "game/menu/ShipStats.h"
#include "game/menu/ShopComponents.h"
#include "game/menu/ShopLinks.h"
#include "game/menu/Upgrade.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/store/AdvertOverlay.h"
#include "game/store/InAppPurchase.h"
#include "game/store/PurchaseDialog.h"
#include "game/store/RewardVideo.h"
#include "game/store/WallClock.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/adverts/DesktopAdverts.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/store/DesktopStore.h"

namespace economy_test {

using engine::GameObject;

inline std::filesystem::path dataRoot() { return platform::contentDirectory(platform::processEnvironment()); }

// Reads in binary mode, so line ends arrive unchanged. A file that cannot be opened gives an empty
// string, not an error.
inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Owns one uniquely named directory for the lifetime of the object and removes it with its
// contents at the end, so tests running side by side do not share files.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "salvo-economy-XXXXXX").string();
    // mkdtemp replaces the six X's in place, which is why it gets the string's own buffer. path_
    // is set on success alone and otherwise stays empty.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    // The overload taking an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline GameObject& child(GameObject& parent, const std::string& name) { return parent.CreateChild(name); }
inline engine::Text& text(GameObject& parent, const std::string& name) {
  return child(parent, name).AddComponent<engine::Text>();
}
// A button with a "Text" child, as the stat panels have them.
inline engine::Button& button(GameObject& parent, const std::string& name) {
  GameObject& b = child(parent, name);
  text(b, "Text");
  return b.AddComponent<engine::Button>();
}
// A strip of marks and the row's texts and button: an upgrade control or a gun row.
inline void strip(GameObject& row, int marks) {
  // Tests and components look these children up by name, so the spelling "UpgradeFieldsEmty" must
  // stay as it is.
  GameObject& full = child(row, "UpgradeFieldsFull");
  GameObject& empty = child(row, "UpgradeFieldsEmty");
  for (int i = 0; i < marks; ++i) {
    // Both strips start hidden, so a mark that a test finds shown was switched on by the component
    // under test.
    child(full, std::to_string(i)).SetActive(false);
    child(empty, std::to_string(i)).SetActive(false);
  }
  text(row, "Value");
  text(row, "UpgradeAmount");
  GameObject& b = child(row, "Button");
  b.AddComponent<engine::Button>();
  text(b, "UpgradeCost");
  // Max is not hidden here, unlike the marks; a test that finds it hidden has seen the component
  // do it.
  child(row, "Max");
}

// Owns the handlers the menu itself would provide.
struct MenuStandIn : engine::Component {};

// Counts how often the shop called out through ShopLinks. The constructor of MenuDevice ties one
// counter to each of the four links.
struct Calls {
  int clicks = 0, buys = 0, goldShop = 0, back = 0;
};

class MenuDevice {
 public:
  // Another products file can be passed to price the store differently. The services and links are
  // in place when the constructor returns, ahead of the components that use them.
  explicit MenuDevice(std::string productsFile = (dataRoot() / "products.json").string())
      : device({.name = "menu", .logLevel = "info"}) {
    engine::Device::Scope scope(device);
    // The ring holds the last 256 lines, so logged() can miss a line once that many newer ones
    // have come in.
    log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
    device.log().sinks().clear();  // the test reads the lines; nothing on the console
    device.log().sinks().push_back(log);
    EXPECT_TRUE(game::registerShipTemplates(device));
    auto s = std::make_unique<platform::DesktopStore>(productsFile);
    // The raw pointer is taken before ownership moves to the device's services. Tests use it to
    // steer the store; it must not be deleted and is good only while the services keep that store.
    // The adverts below work the same way.
    store = s.get();
    platform::services(device).purchases = std::move(s);
    auto a = std::make_unique<platform::DesktopAdverts>();
    adverts = a.get();
    platform::services(device).adverts = std::move(a);
    analyticsFile = temp.path() / "analytics.jsonl";
    platform::services(device).analytics = std::make_unique<platform::JsonLinesAnalytics>(analyticsFile);
    // The function reads the member at the time of the call, so a test moves the clock by changing
    // now. It captures this, as the links below do, so a MenuDevice has to stay where it was
    // built.
    device.local<game::WallClock>().now = [this] { return now; };
    auto& links = game::ShopLinks::of(device);
    links.clickMenuSound = [this] { ++calls.clicks; };
    links.clickBuySound = [this] { ++calls.buys; };
    links.CallBuyGold = [this] { ++calls.goldShop; };
    links.ClickBackButton = [this] { ++calls.back; };
  }

  // Sets stored values before the menu is built (as an earlier run would have left them).
  template <class Fn>
  auto on(Fn fn) {
    engine::Device::Scope scope(device);
    // The result is returned by value, because plain auto drops references; a lambda that should
    // hand out an object has to return a pointer.
    return fn();
  }

  // Builds the menu root and its widgets and runs its first frames.
  void build(int firstFrames = 3) {
    engine::Device::Scope scope(device);
    engine::Scene& scene = device.scene();
    // The root sleeps while it is put together, so the components do not start before their widget
    // fields are filled in.
    root = &scene.CreateSleeping("MainMenu");
    GameObject& ui = child(*root, "Canvas");

    GameObject& shipButtons = child(ui, "ShipStatsButtons");
    for (const char* name : {"Speed", "RotationSpeed", "Health"}) button(child(shipButtons, name), "Button");
    GameObject& gunButtons = child(ui, "GunStatsButtons");
    for (const char* name : {"LongLarange", "ShortRange"}) button(child(gunButtons, name), "Button");

    GameObject& upgrades = child(ui, "ShipUpgrades");
    for (const auto& figure : game::kUpgradeFigures) {
      // The row takes its name from the figure's key, and upgrade() later finds it by that same
      // name.
      GameObject& row = child(upgrades, std::string(figure.key.name));
      // The marks, texts and button must be there before the Upgrade component that works with
      // them is added.
      strip(row, game::Upgrade::kSteps);
      row.AddComponent<game::Upgrade>().Configure(figure);
    }
    GameObject& gunShop = child(ui, "ShopGuns");
    for (const char* name : {"ShopLongRange", "ShopSRLeft", "ShopSRRight"}) strip(child(gunShop, name), game::BuyGuns::kMarks);

    auto& stats = root->AddComponent<game::ShipStats>();
    // These texts are created first because the find() calls below look them up by name and would
    // otherwise record a failure and return null.
    for (const char* name : {"ShipName", "MyShipName", "ShipsPrice", "MaxSpeed", "MaxRotationsSpeed", "MaxHealth",
                             "MaxLongRangeGuns", "MaxShortRangeGuns"})
      text(ui, name);
    stats.ShipName = find<engine::Text>("ShipName");
    stats.MyShipName = find<engine::Text>("MyShipName");
    stats.ShipsPrice = find<engine::Text>("ShipsPrice");
    stats.MaxSpeed = find<engine::Text>("MaxSpeed");
    stats.MaxRotationsSpeed = find<engine::Text>("MaxRotationsSpeed");
    stats.MaxHealth = find<engine::Text>("MaxHealth");
    stats.MaxLongRangeGuns = find<engine::Text>("MaxLongRangeGuns");
    stats.MaxShortRangeGuns = find<engine::Text>("MaxShortRangeGuns");
    stats.ShipStatsButtons = &shipButtons;
    stats.GunStatsButtons = &gunButtons;
    stats.BuyShipForGold = &button(ui, "BuyShipForGold");
    // Kept in a variable because two components share it: ShipStats gets the button, and
    // InAppPurchase writes the price into its "Text" child further down.
    engine::Button& money = button(ui, "BuyShipForMoney");
    stats.BuyShipForMoney = &money;
    stats.ShopShips = &button(ui, "ShopShips");
    // Works only after the upgrade rows above exist.
    stats.CurrentSpeed = upgrade("SpeedUpgrade");
    stats.CurrentRotSpeed = upgrade("RotationSpeedUpgrade");
    stats.CurrentHealth = upgrade("HealthUpgrade");

    auto& guns = root->AddComponent<game::BuyGuns>();
    guns.ShopLongRange = gunShop.transform().Find("ShopLongRange")->gameObject();
    guns.ShopSRLeft = gunShop.transform().Find("ShopSRLeft")->gameObject();
    guns.ShopSRRight = gunShop.transform().Find("ShopSRRight")->gameObject();

    auto& iap = root->AddComponent<game::InAppPurchase>();
    iap.ShipsPriceTxt = money.transform().Find("Text")->gameObject().GetComponent<engine::Text>();
    GameObject& goldShop = child(ui, "BuyGold");
    iap.SmallGoldBag = &text(goldShop, "SmallGoldBag");
    iap.MediumGoldBag = &text(goldShop, "MediumGoldBag");
    iap.LargeGoldBag = &text(goldShop, "LargeGoldBag");
    iap.InfoText = &text(ui, "InfoText");

    auto& video = root->AddComponent<game::RewardVideo>();
    engine::Button& bonus = button(ui, "BonusBtn");
    video.BonusBtn = &bonus;
    GameObject& coin = child(ui, "GoldAnimated");
    text(coin, "GoldTxt");
    video.GoldAnimated = &coin;
    GameObject& counter = child(ui, "ZlatoTxt");
    // Gives the flying coin a known place to land; RewardVideoTest checks that it ends near x =
    // 400.
    counter.transform().setPosition({400, 300, 0});
    video.EndTransform = &counter;

    GameObject& dialogPanel = child(ui, "PurchaseDialog");
    // The dialog component sits on the root and not on the panel, so hiding the panel does not
    // switch the component off. The advert overlay is arranged the same way.
    auto& dialog = root->AddComponent<game::PurchaseDialog>();
    dialog.Panel = &dialogPanel;
    dialog.PurchaseMessage = &text(dialogPanel, "PurchaseMessage");
    dialogPanel.SetActive(false);

    GameObject& overlayPanel = child(ui, "VideoOverlay");
    auto& overlay = root->AddComponent<game::AdvertOverlay>();
    overlay.Panel = &overlayPanel;
    overlay.AdvertCountdown = &text(overlayPanel, "AdvertCountdown");
    overlayPanel.SetActive(false);

    // Waking comes last, when the widgets and references are complete.
    scene.Wake(*root);
    frames(firstFrames);
  }

  // Builds the menu root from the shop's screen files, under a canvas holding the gold
  // counter and the information line as the menu has them; the faults the loader found.
  std::vector<std::string> buildFromScreens(int firstFrames = 3) {
    engine::Device::Scope scope(device);
    engine::Scene& scene = device.scene();
    root = &scene.CreateSleeping("MainMenu");
    // The components go on the root before CollectHandlers() looks there for the functions the
    // screens' buttons name.
    game::addShopComponents(*root);
    engine::UiLoader loader(dataRoot() / "ui");
    loader.CollectHandlers(*root);
    // The menu's own handler that the gold shop's close button calls.
    loader.handlers().AddFunction("ClickBackButton", root->AddComponent<MenuStandIn>(), engine::UiArgKind::None,
                                  [this](const engine::UiArg&) { ++calls.back; });
    GameObject* canvas = loader.LoadText(R"({"name": "Canvas", "canvas": {}, "children": [
        {"name": "ZlatoTxt", "anchor": "top-right", "text": "0"}, {"name": "InfoTxt", "text": ""}]})",
                                         "canvas.json", *root);
    game::loadShopScreens(loader, *canvas);
    // Binding waits until the canvas and the shop screens are loaded, so that names can be matched
    // across them.
    loader.Bind(*root);
    std::vector<std::string> faults;
    // The faults are copied out as text because the loader is gone when the function returns. They
    // are collected and handed back, not asserted, so the caller decides what to expect.
    for (const auto& f : loader.faults()) faults.push_back(f.describe());
    scene.Wake(*root);
    frames(firstFrames);
    return faults;
  }
  // Presses the button at a path under the canvas, as the player would.
  void press(const std::string& path) {
    engine::Device::Scope scope(device);
    auto* b = at(path).GetComponent<engine::Button>();
    // ASSERT_NE returns from the function it stands in, so a missing button ends press() before
    // the call, but the calling test goes on.
    ASSERT_NE(b, nullptr) << path;
    b->Press();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) device.step();
  }
  // Converts at 60 frames a second and rounds to the nearest frame: 2.1 s gives 126 frames, where
  // plain truncation could lose one to floating-point error.
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

  template <class T>
  T* find(const std::string& name) {
    // Collects the components of type T under the root and returns the first whose object has the
    // name, so a name should be unique among components of one type.
    std::vector<T*> all;
    root->GetComponentsInChildren<T>(all, true);
    for (T* t : all)
      if (t->gameObject().name() == name) return t;
    // Records the failure without stopping the test, and the caller then receives null.
    ADD_FAILURE() << "no " << name;
    return nullptr;
  }
  game::Upgrade* upgrade(const std::string& key) { return find<game::Upgrade>(key); }
  game::ShipStats& stats() { return *root->GetComponent<game::ShipStats>(); }
  game::BuyGuns& guns() { return *root->GetComponent<game::BuyGuns>(); }
  game::InAppPurchase& iap() { return *root->GetComponent<game::InAppPurchase>(); }
  game::RewardVideo& video() { return *root->GetComponent<game::RewardVideo>(); }
  game::PurchaseDialog& dialog() { return *root->GetComponent<game::PurchaseDialog>(); }
  // Paths start below the Canvas and must name an existing widget, since the result is used
  // without a check.
  GameObject& at(const std::string& path) { return root->transform().Find("Canvas/" + path)->gameObject(); }
  std::string textAt(const std::string& path) { return at(path).GetComponent<engine::Text>()->text(); }
  bool shown(const std::string& path) { return at(path).activeSelf(); }

  int gold() { return on([] { return game::PlayerStats::ZLATO(); }); }
  // Writes the stored amount directly, without a purchase or a reward, so no counter in calls
  // changes.
  void setGold(int g) { on([g] { game::SecurePlayerPrefs::Set(game::keys::ZLATO, g); }); }
  // Plain substring search over the formatted lines still held in the ring buffer.
  bool logged(const std::string& needle) {
    for (const std::string& line : log->last_formatted())
      if (line.find(needle) != std::string::npos) return true;
    return false;
  }

  // Declared before device and so destroyed after it: the analytics file in this directory is let
  // go by the device's services before the directory is removed.
  TempDir temp;
  engine::Device device;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log;
  platform::DesktopStore* store = nullptr;
  platform::DesktopAdverts* adverts = nullptr;
  std::filesystem::path analyticsFile;
  // Stands still unless a test moves it; stepping frames does not advance it.
  platform::UtcTime now = platform::parseUtc("2026-12-24T12:00:00Z").value();
  Calls calls;
  GameObject* root = nullptr;
};

}  // namespace economy_test
