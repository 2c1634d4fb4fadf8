// The shop's screen files as the menu builds them: every widget and handler found, and the
// buttons doing what their handlers do.
#include <gtest/gtest.h>

#include "unit/economy/MenuDevice.h"

namespace {

using namespace economy_test;
using game::SecurePlayerPrefs;
namespace keys = game::keys;

// Builds the menu with buildFromScreens(), which returns its faults as a list of texts; joined()
// puts them one to a line, so a failing check prints them all. The second test presses a real
// button and follows the press to the stored figure, the level, the gold and the price label.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST(ShopScreens, BuildWithoutAFault) {
  MenuDevice menu;
  const auto faults = menu.buildFromScreens();
  EXPECT_TRUE(faults.empty()) << joined(faults);
  // Every control is named after its stored key and carries its figure.
  for (const auto& figure : game::kUpgradeFigures) {
    game::Upgrade* u = menu.find<game::Upgrade>(std::string(figure.key.name));
    // A missing control gives null, so the test stops here before reading Key through it.
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->Key, figure.key.name);
  }
  for (const char* name : {"ConfirmPurchase", "CancelPurchase", "BuyShipForGold", "BuyShipForMoney", "BonusBtn", "ClickCloseAdvert",
                           "ClickBuySmallGoldBag", "ClickNextLockedShip", "ClickPreviousLockedShip"})
    EXPECT_NE(menu.find<engine::Button>(name), nullptr) << name;
}

TEST(ShopScreens, TheSpeedRowsButtonBuysTwoSteps) {
  MenuDevice menu;
  menu.setGold(1000);
  ASSERT_TRUE(menu.buildFromScreens().empty());
  // Activating the panel wakes components that were asleep on it, and the frame that follows runs
  // their Start before a button is pressed.
  menu.on([&] { engine::UiRefs::FindNamed(*menu.root, "ShipUpgradesAnimator")->SetActive(true); });
  menu.frames(1);
  auto* button = engine::UiRefs::FindNamed(*menu.root, "SpeedUpgrade")->transform().Find("Button");
  ASSERT_NE(button, nullptr);
  menu.on([&] {
    button->gameObject().GetComponent<engine::Button>()->Press();
    button->gameObject().GetComponent<engine::Button>()->Press();
    EXPECT_FLOAT_EQ(SecurePlayerPrefs::Get(keys::SpeedUpgrade), 22.0f);
    EXPECT_EQ(SecurePlayerPrefs::Get(keys::NumbOfUpgrades), 2);
    EXPECT_EQ(game::PlayerStats::NIVO(), 3);
  });
  EXPECT_EQ(menu.gold(), 1000 - 200 - 210);
  auto* cost = button->Find("UpgradeCost")->gameObject().GetComponent<engine::Text>();
  // The label already shows the third price: 200 plus 10 for each of the two upgrades bought.
  EXPECT_EQ(cost->text(), "220");
}

}  // namespace
