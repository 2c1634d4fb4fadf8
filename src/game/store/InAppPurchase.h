#pragma once
// Gold and ships for real money through the device's purchase service: it registers the
// products, shows their prices, starts purchases from the menu's buttons and, when the
// service reports a completed purchase, grants the gold or hands the ship to the
// catalogue. Nothing is granted anywhere else. It also owns the menu's information line.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlers.h"
#include "platform/store/PurchaseService.h"

namespace game {

// The gold bags and what each grants.
struct GoldBag {
  std::string_view id;
  int gold = 0;
};
inline constexpr GoldBag kGoldBags[] = {{"small_gold_bag", 10000}, {"medium_gold_bag", 50000}, {"large_gold_bag", 150000}};

// Every product the store registers: the thirteen ships sold for money (non-consumable)
// and the three gold bags (consumable).
std::vector<platform::ProductDefinition> storeProducts();

// Gold plus a reward, held at the largest balance an int can hold.
int addedGold(int gold, int reward);

class InAppPurchase final : public engine::Component, public engine::UiBindable, public platform::PurchaseListener {
 public:
  static constexpr float kInfoSeconds = 5.0f;

  engine::Ref<engine::Text> ShipsPriceTxt;  // on the buy-ship-for-money button
  engine::Ref<engine::Text> SmallGoldBag;
  engine::Ref<engine::Text> MediumGoldBag;
  engine::Ref<engine::Text> LargeGoldBag;
  engine::Ref<engine::Text> InfoText;

  void ClickBuySmallGoldBag();
  void ClickBuyMedumGoldBag();
  void ClickBuyLargeGoldBag();
  void ClickBuyShipForRealMoney();
  void ShowShipsPrice(const std::string& shipName);
  void RestorePurchases();
  void BuyProductID(const std::string& productId);
  bool IsInitialized() const;
  void InitializePurchasing();
  void ShowInfo(const std::string& txt);

  // The purchase service's answers.
  void OnInitialized() override;
  void OnInitializeFailed(const std::string& reason) override;
  void ProcessPurchase(const platform::Product& product) override;
  void OnPurchaseFailed(const platform::Product& product, platform::PurchaseFailureReason reason) override;

  InAppPurchase();
  void Start() override;
  void RegisterUiHandlers(engine::UiHandlerTable& handlers) override;
  void BindUi(engine::UiRefs& refs) override;
  void OnDestroy() override;

 private:
  engine::Co firstFrame();
  void showGoldPrices();
  platform::PurchaseService& service() const;
};

}  // namespace game
