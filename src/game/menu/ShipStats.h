#pragma once
// The menu's ship catalogue: the fifteen ships in catalogue order, which ones the player
// owns, the current ship (the one taken into battle), and the ship shop that sells the
// others for gold or, through the store, for money. It shows the chosen ship in the menu
// and fills the stat panels of the ship shown.
//
// The current ship is chosen again at every menu load: the last owned ship in catalogue
// order. Upgrades and gun counts belong to the player and stay as they are when the
// current ship changes; only a ship bought for money arrives with its ship figures and
// guns at their maximum.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlers.h"
#include "game/menu/MenuShips.h"
#include "game/menu/PurchaseNotification.h"

namespace game {

class Upgrade;

class ShipStats final : public engine::Component, public engine::UiBindable {
 public:
  // ---- Shared by every scene of the device
  static PurchaseNotification& OnPurchase();
  // Raises OnPurchase when it has subscribers.
  static void PurchaseComplited();
  // Ownership: "Etruscan" always; another ship once its entry reads "Otkljucan". Owning is
  // never taken back.
  static bool IsUnlocked(std::string_view shipId);
  static void Unlock(std::string_view shipId);
  // The stored current ship.
  static std::string TrenutniBrod();
  static void setTrenutniBrod(std::string_view shipId);
  // The menu values of the ship shown in the menu (or of the stored current ship when
  // there is no catalogue component).
  static std::optional<MenuShip> currentMenuShip(engine::Device& device, const ShipStats* stats);
  // The analytics event of a ship bought for gold: "1. Ship" .. "5. Ship".
  static std::string customEventName();

  // ---- Scene configuration
  // The fifteen menu ship objects in catalogue order; any may be missing.
  std::vector<engine::Ref<engine::GameObject>> AllShips;
  engine::Ref<engine::GameObject> ShipStatsButtons;
  engine::Ref<engine::GameObject> GunStatsButtons;
  engine::Ref<engine::Button> BuyShipForGold;
  engine::Ref<engine::Button> BuyShipForMoney;
  engine::Vector2 SalePosition{-160, 0};
  engine::Vector2 NotForSalePosition{0, 0};
  engine::Ref<Upgrade> CurrentSpeed;
  engine::Ref<Upgrade> CurrentRotSpeed;
  engine::Ref<Upgrade> CurrentHealth;
  engine::Ref<engine::Text> ShipName;
  engine::Ref<engine::Text> MyShipName;
  engine::Ref<engine::Text> ShipsPrice;
  engine::Ref<engine::Text> MaxSpeed;
  engine::Ref<engine::Text> MaxRotationsSpeed;
  engine::Ref<engine::Text> MaxHealth;
  engine::Ref<engine::Text> MaxLongRangeGuns;
  engine::Ref<engine::Text> MaxShortRangeGuns;
  engine::Ref<engine::Button> ShopShips;

  // ---- State
  std::vector<std::string> UnlockedShips;
  int unlockedShipsIndex = 0;
  std::vector<std::string> lockedShips;
  int lockedShipsIndex = 0;
  std::string CurrentLockedShipName;
  // The ship shown in the menu (the current ship, or the shop's ship).
  const std::string& shownShip() const { return shownShip_; }

  // ---- Operations
  void setupLockedAndUnlockedShipsList();
  void InstantiateShip(const std::string& shipName);
  void updateButtons();
  void ShowMyShip();
  void ShowLockedShips();
  void ClickNextLockedShip();
  void ClickPreviousLockedShip();
  void ClickNextUnlockedShip();
  void ClickPreviousUnlockedShip();
  void ClickBuyShip();
  // Grants a ship the store sold for money; false (nothing changes) for an id it does not sell.
  bool BuyShipForRealMoney(const std::string& shipName);
  void showShipsPrice(const std::string& shipsName);
  void UpdateLoadedData();
  void callInApp();

  void Awake() override;
  void RegisterUiHandlers(engine::UiHandlerTable& handlers) override;
  void BindUi(engine::UiRefs& refs) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  engine::Co firstFrame();
  engine::Co loadedData();
  void showCurrentAfterBrowse();
  void sendCustomEvent(const std::string& shipName);
  engine::GameObject* shipObject(std::string_view id) const;

  std::string shownShip_;
  PurchaseNotification::Id subscription_ = 0;
};

}  // namespace game
