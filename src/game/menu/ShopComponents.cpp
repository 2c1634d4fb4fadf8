/*
 * Puts the shop's components on the menu object, loads its screens and joins shop and menu through
 * callbacks. addShopComponents has to run before linkShopToMenu, which looks up the ShipStats that
 * it adds. The callbacks go two ways: ShopLinks for what the shop asks of the menu, menu.services
 * for what the menu asks of the shop and the platform.
 */
#include "game/menu/ShopComponents.h"

#include "engine/core/Device.h"
#include "game/menu/BuyGuns.h"
#include "game/menu/MainMenu.h"
#include "game/menu/ShipStats.h"
#include "game/menu/ShopLinks.h"
#include "game/menu/UpgradeControls.h"
#include "game/store/AdvertOverlay.h"
#include "game/store/InAppPurchase.h"
#include "game/store/PurchaseDialog.h"
#include "game/store/RewardVideo.h"
#include "platform/Services.h"

namespace game {

void addShopComponents(engine::GameObject& menuRoot) {
  // The upgrade controls first: the catalogue picks up the three ship controls they make.
  menuRoot.AddComponent<UpgradeControls>();
  menuRoot.AddComponent<ShipStats>();
  menuRoot.AddComponent<BuyGuns>();
  menuRoot.AddComponent<InAppPurchase>();
  menuRoot.AddComponent<RewardVideo>();
  menuRoot.AddComponent<PurchaseDialog>();
  menuRoot.AddComponent<AdvertOverlay>();
}

void loadShopScreens(engine::UiLoader& loader, engine::GameObject& canvas) {
  for (std::string_view file : kShopScreens) loader.Load(file, canvas);
}

void linkShopToMenu(MainMenu& menu) {
  engine::Device& device = menu.device();
  engine::Ref<MainMenu> m(&menu);
  ShopLinks& links = ShopLinks::of(device);
  // ShopLinks is held by the device, not the menu, so each callback keeps a Ref and tests it on
  // every call instead of relying on a raw pointer.
  links.clickMenuSound = [m] {
    if (MainMenu* menu = m.get())
      if (auto* s = menu->clickMenuSound.get()) s->Play();
  };
  links.clickBuySound = [m] {
    if (MainMenu* menu = m.get())
      if (auto* s = menu->clickBuySound.get()) s->Play();
  };
  links.CallBuyGold = [m] {
    if (MainMenu* menu = m.get()) menu->CallBuyGold();
  };
  links.ClickBackButton = [m] {
    if (MainMenu* menu = m.get()) menu->ClickBackButton();
  };

  // Captured as a plain pointer, so the device must outlive menu.services.
  engine::Device* d = &device;
  engine::Ref<ShipStats> stats(menu.GetComponent<ShipStats>());
  menu.services.ShowMyShip = [stats] {
    if (ShipStats* s = stats.get()) s->ShowMyShip();
  };
  menu.services.ShowLockedShips = [stats] {
    if (ShipStats* s = stats.get()) s->ShowLockedShips();
  };
  // Without a catalogue the count is 1, for the ship that is owned from the start.
  menu.services.ownedShipCount = [stats] {
    ShipStats* s = stats.get();
    return s ? static_cast<int>(s->UnlockedShips.size()) : 1;
  };
  menu.services.storeReady = [d] { return platform::purchases(*d).IsInitialized(); };
  menu.services.videoReady = [d] { return platform::adverts(*d).IsInitialized(); };
  menu.services.showRewardedVideo = [d](std::function<void(bool, std::string)> closed) {
    platform::adverts(*d).ShowRewardedVideo([closed](bool completed, const std::string& network) {
      // closed may be empty, and calling an empty std::function throws.
      if (closed) closed(completed, network);
    });
  };
}

}  // namespace game
