// The shop inside the whole main menu, as the game builds it from the shipped screens.
#include <gtest/gtest.h>

#include "game/menu/MainMenuShip.h"
#include "game/menu/ShipStats.h"
#include "game/menu/Upgrade.h"
#include "game/services/SecurePlayerPrefs.h"
#include "unit/menu/MenuDevice.h"

namespace {

using game::SecurePlayerPrefs;
namespace keys = game::keys;

game::MainMenuShip& showcase(menu_test::MenuDevice& menu) {
  // The ship on the water: the catalogue switches on one menu ship at a time.
  return *menu.on([&] { return menu.device.scene().FindObjectOfType<game::MainMenuShip>(); });
}

TEST(MenuShop, TheMenusShipIsTheShipShownAndSailsWithWhatWasBought) {
  menu_test::MenuDevice menu;
  menu.on([] { SecurePlayerPrefs::Set(keys::ZLATO, 1000); });
  menu.open();
  EXPECT_TRUE(menu.faults.empty());
  auto& stats = *menu.on([&] { return menu.device.scene().FindObjectOfType<game::ShipStats>(); });

  // Browsing the ships for sale puts each on the water, with its own ceilings.
  menu.on([&] {
    stats.ShowLockedShips();
    stats.ClickNextLockedShip();
  });
  EXPECT_EQ(stats.shownShip(), "dying_gull");
  EXPECT_FLOAT_EQ(showcase(menu).MaxSpeed, 44.0f);
  menu.frames(1);
  int models = 0;
  for (engine::Transform* c : showcase(menu).transform().children()) models += c->gameObject().name() == "Model";
  EXPECT_EQ(models, 1) << "the old model is gone";

  // Back to the current ship; a speed step bought shows in its sailing at once.
  menu.on([&] { stats.ShowMyShip(); });
  EXPECT_FLOAT_EQ(showcase(menu).MaxSpeed, 38.0f);
  EXPECT_FLOAT_EQ(showcase(menu).Speed, 20.0f / 3.6f);
  menu.on([&] {
    engine::UiRefs::FindNamed(*menu.device.scene().Find("MainMenu"), "SpeedUpgrade")->GetComponent<game::Upgrade>()->ClickUpgrade();
  });
  EXPECT_FLOAT_EQ(showcase(menu).Speed, 21.0f / 3.6f);
}

}  // namespace
