#include "game/menu/ShopComponents.h"

#include "engine/core/Device.h"
#include "game/menu/BuyGuns.h"
#include "game/battle/ship/ShipModel.h"
#include "game/battle/ship/ShipTemplates.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MainMenuShip.h"
#include "game/menu/PurchaseNotification.h"
#include "game/menu/ShipStats.h"
#include "game/menu/ShopLinks.h"
#include "game/menu/UpgradeControls.h"
#include "game/store/AdvertOverlay.h"
#include "game/store/InAppPurchase.h"
#include "game/store/PurchaseDialog.h"
#include "game/scenes/BattleLooks.h"
#include "game/store/RewardVideo.h"
#include "platform/Services.h"

namespace game {
namespace {

// The menu's one ship on show takes the model and the ceilings of another class, and keeps
// sailing where it is.
void showShipInMenu(engine::Device& device, const std::string& shipId) {
  MainMenuShip* showcase = device.scene().FindObjectOfType<MainMenuShip>(true);
  const ShipClass* ship = device.local<ShipCatalogue>().find(shipId);
  if (!showcase || !ship) return;
  engine::GameObject& holder = showcase->gameObject();
  // Removal waits for the end of the frame: the old models lose their name at once, so a
  // second change in the same frame does not take the new one for them.
  for (engine::Transform* child : holder.transform().children())
    if (child->gameObject().name() == "Model") {
      child->gameObject().setName("Model (removed)");
      device.scene().Destroy(child->gameObject());
    }
  engine::GameObject& model = holder.CreateChild("Model");
  for (const ShipModel::Part& part : shipModelOf(device, *ship).parts) addLook(model, part.name.c_str(), part.mesh, part.material);
  showcase->MaxSpeed = ship->MaxSpeed;
  showcase->MaxRotSpeed = ship->MaxRotSpeed;
  showcase->MaxHealth = ship->MaxHealth;
  showcase->initializeShip();
}

}  // namespace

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

  engine::Device* d = &device;
  links.ShowShip = [d](const std::string& id) { showShipInMenu(*d, id); };
  // A bought upgrade shows at once in how the menu's ship sails.
  if (auto* showcase = device.scene().FindObjectOfType<MainMenuShip>(true)) {
    engine::Ref<MainMenuShip> ship(showcase);
    device.local<PurchaseNotification>().Subscribe(*showcase, [ship] {
      if (MainMenuShip* s = ship.get()) s->initializeShip();
    });
  }

  engine::Ref<ShipStats> stats(menu.GetComponent<ShipStats>());
  menu.services.ShowMyShip = [stats] {
    if (ShipStats* s = stats.get()) s->ShowMyShip();
  };
  menu.services.ShowLockedShips = [stats] {
    if (ShipStats* s = stats.get()) s->ShowLockedShips();
  };
  menu.services.ownedShipCount = [stats] {
    ShipStats* s = stats.get();
    return s ? static_cast<int>(s->UnlockedShips.size()) : 1;
  };
  menu.services.storeReady = [d] { return platform::purchases(*d).IsInitialized(); };
  menu.services.videoReady = [d] { return platform::adverts(*d).IsInitialized(); };
  menu.services.showRewardedVideo = [d](std::function<void(bool, std::string)> closed) {
    platform::adverts(*d).ShowRewardedVideo([closed](bool completed, const std::string& network) {
      if (closed) closed(completed, network);
    });
  };
}

}  // namespace game
