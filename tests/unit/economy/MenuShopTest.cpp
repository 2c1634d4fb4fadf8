// The shop inside the whole main menu, as the game builds it from the shipped screens.
#include <gtest/gtest.h>

#include "game/menu/MainMenuShip.h"
#include "game/menu/ShipStats.h"
#include "game/menu/Upgrade.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/store/InAppPurchase.h"
#include "platform/Services.h"
#include "platform/store/DesktopStore.h"
#include "unit/menu/MenuDevice.h"

namespace {

using game::SecurePlayerPrefs;
namespace keys = game::keys;

// The menu ships on the water (one is, while the menu shows a ship).
std::vector<game::MainMenuShip*> sailing(menu_test::MenuDevice& menu) {
  std::vector<game::MainMenuShip*> out;
  menu.on([&] { menu.device.scene().FindObjectsOfType<game::MainMenuShip>(out); });
  return out;
}

TEST(MenuShop, TheShipOnTheWaterIsTheShipShownAndTakesOverItsView) {
  menu_test::MenuDevice menu;
  menu.open();
  EXPECT_TRUE(menu.faults.empty());
  auto& stats = *menu.on([&] { return menu.device.scene().FindObjectOfType<game::ShipStats>(); });
  auto ships = sailing(menu);
  ASSERT_EQ(ships.size(), 1u);
  EXPECT_EQ(ships[0]->gameObject().name(), "Etruscan");
  ships[0]->CameraPivot->setLocalRotation(engine::Quaternion::Euler(10, 40, 0));  // the player looked around

  // Browsing the ships for sale puts each on the water in place of the last.
  menu.on([&] {
    stats.ShowLockedShips();
    stats.ClickNextLockedShip();
  });
  ships = sailing(menu);
  ASSERT_EQ(ships.size(), 1u);
  EXPECT_EQ(ships[0]->gameObject().name(), "dying_gull");
  EXPECT_FLOAT_EQ(ships[0]->MaxSpeed, 44.0f);
  EXPECT_NEAR(ships[0]->CameraPivot->localEulerAngles().y, 40.0f, 0.01f) << "the view is kept";

  menu.on([&] { stats.ShowMyShip(); });
  ships = sailing(menu);
  ASSERT_EQ(ships.size(), 1u);
  EXPECT_EQ(ships[0]->gameObject().name(), "Etruscan");

  // A speed step bought shows in its sailing at once.
  EXPECT_FLOAT_EQ(ships[0]->Speed, 20.0f / 3.6f);
  menu.on([&] {
    SecurePlayerPrefs::Set(keys::ZLATO, 1000);
    engine::UiRefs::FindNamed(*menu.device.scene().Find("MainMenu"), "SpeedUpgrade")->GetComponent<game::Upgrade>()->ClickUpgrade();
  });
  EXPECT_FLOAT_EQ(ships[0]->Speed, 21.0f / 3.6f);
}

TEST(MenuShop, AfterTheMenuIsLoadedAgainItsNewStoreGrantsThePurchases) {
  menu_test::MenuDevice menu;
  menu.open();
  menu.on([&] { menu.device.scenes().LoadScene("BattleMap"); });
  menu.frames(2);
  menu.open();
  menu.frames(2);
  auto* store = menu.on([&] { return dynamic_cast<platform::DesktopStore*>(&platform::purchases(menu.device)); });
  ASSERT_NE(store, nullptr);
  EXPECT_TRUE(store->IsInitialized()) << "set up once per run";
  store->automaticAnswer = true;
  menu.on([&] { menu.device.scene().FindObjectOfType<game::InAppPurchase>()->ClickBuySmallGoldBag(); });
  EXPECT_EQ(menu.on([] { return SecurePlayerPrefs::Get(keys::ZLATO); }), 10000);
  EXPECT_EQ(menu.text("Canvas/Gold/ZlatoTxt"), "10000");
}

}  // namespace

namespace {

TEST(MenuShop, TheGoldButtonOpensTheGoldShopWithTheStoresPrices) {
  menu_test::MenuDevice menu;
  menu.open();
  menu.click("Canvas/Gold/CallBuyGold");
  menu.seconds(1.5f);
  EXPECT_TRUE(menu.shown("Canvas/BuyGoldAnimator"));
  EXPECT_EQ(menu.text("Canvas/BuyGoldAnimator/MediumGoldBagOffer/ClickBuyMedumGoldBag/MediumGoldBag"), "$3.99");
}

}  // namespace

namespace {

TEST(MenuShop, TheGoldShopOpensOverTheGunShop) {
  menu_test::MenuDevice menu;
  menu.open();
  menu.click("Canvas/MenuAnimator/ClickShop");
  menu.seconds(2.5f);
  menu.click("Canvas/ShopAnimator/ClickShopGuns");
  menu.seconds(2.7f);
  ASSERT_TRUE(menu.shown("Canvas/ShopGunsAnimator"));
  menu.click("Canvas/Gold/CallBuyGold");
  menu.seconds(1.5f);
  EXPECT_TRUE(menu.shown("Canvas/BuyGoldAnimator"));
}

}  // namespace

namespace {

// With more than one ship owned, the arrows on the main screen step through the owned ships
// and the one shown becomes the ship taken into battle (the info line over them lets taps by).
TEST(MenuShop, TheArrowsOnTheMainScreenSwitchBetweenTheOwnedShips) {
  menu_test::MenuDevice menu;
  menu.on([] { SecurePlayerPrefs::Set(keys::shipOwnership("greek_scout"), keys::OTKLJUCAN); });
  menu.open();
  menu.seconds(1.5f);  // the arrows have come in
  const std::string arrows = "Canvas/ShipPanels/NavigationUnlockedShipsAnimator/";
  ASSERT_TRUE(menu.shown(arrows + "ClickNextUnlockedShip")) << "two ships owned: the arrows show";
  auto current = [&] { return menu.on([] { return SecurePlayerPrefs::Get(keys::TrenutniBrod); }); };
  EXPECT_EQ(current(), "greek_scout") << "the menu opens on the last ship owned";
  menu.click(arrows + "ClickNextUnlockedShip");
  menu.frames(2);
  EXPECT_EQ(current(), "Etruscan") << "past the last owned ship comes the first";
  ASSERT_EQ(sailing(menu).size(), 1u);
  EXPECT_EQ(sailing(menu)[0]->gameObject().name(), "Etruscan");
  menu.click(arrows + "ClickPreviousUnlockedShip");
  menu.frames(2);
  EXPECT_EQ(current(), "greek_scout");
}

}  // namespace
