#include "game/menu/ShopComponents.h"

#include "game/menu/BuyGuns.h"
#include "game/menu/ShipStats.h"
#include "game/menu/UpgradeControls.h"
#include "game/store/AdvertOverlay.h"
#include "game/store/InAppPurchase.h"
#include "game/store/PurchaseDialog.h"
#include "game/store/RewardVideo.h"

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

}  // namespace game
