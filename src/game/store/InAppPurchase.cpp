/*
 * Connects the shop menu to the device's purchase service, which lives longer than the menu. One
 * frame after Start the menu either attaches itself to a service that is already set up or sets it
 * up with the product list. The click handlers lead to BuyProductID, which starts a purchase, and
 * the goods are handed over later in ProcessPurchase. Price labels are filled from the service's
 * products, so they depend on it being initialized.
 */
#include "game/store/InAppPurchase.h"

#include <climits>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiLoader.h"
#include "game/menu/MenuShips.h"
#include "game/menu/PlayerStats.h"
#include "game/menu/ShipStats.h"
#include "game/menu/ShopLinks.h"
#include "game/shared/Constants.h"
#include "platform/Services.h"

namespace game {

// A ship's name serves as its product id, which lets the rest of the menu pass ship names straight
// to the service. Ships are bought once, while gold bags can be bought again and again.
std::vector<platform::ProductDefinition> storeProducts() {
  std::vector<platform::ProductDefinition> out;
  for (std::string_view ship : Constants::SHIPS)
    if (soldForMoney(ship)) out.push_back({std::string(ship), platform::ProductType::NonConsumable});
  for (const GoldBag& bag : kGoldBags) out.push_back({std::string(bag.id), platform::ProductType::Consumable});
  return out;
}

// Adds in long long so that the sum cannot overflow before it is compared. With 2147483000 gold
// and a reward of 1000 the sum is 2147484000, and the result stays at 2147483647. Only the upper
// end is capped.
int addedGold(int gold, int reward) {
  const long long sum = static_cast<long long>(gold) + reward;
  return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

// Registers the action that ShowInfo schedules by name; both places must use the same string.
InAppPurchase::InAppPurchase() {
  expose("hideInfo", [this] {
    if (auto* info = InfoText.get()) {
      info->setText("");
      info->gameObject().SetActive(false);
    }
  });
}

platform::PurchaseService& InAppPurchase::service() const { return platform::purchases(device()); }

void InAppPurchase::Start() { StartCoroutine(firstFrame()); }

void InAppPurchase::OnDestroy() {
  // The service outlives the menu; it must not call back into a menu that is gone.
  if (auto& purchases = platform::services(device()).purchases) purchases->SetListener(nullptr);
}

// The listener must be set again for each new menu, since OnDestroy clears it while the service
// stays initialized.
engine::Co InAppPurchase::firstFrame() {
  co_await engine::nextFrame();
  // The service outlives the menu: set up once per run, it only needs to hear this menu.
  if (IsInitialized()) {
    service().SetListener(this);
    showGoldPrices();
  } else {
    InitializePurchasing();
  }
}

bool InAppPurchase::IsInitialized() const { return service().IsInitialized(); }

// Passing `this` makes the menu the listener, so the outcome comes back through OnInitialized or
// OnInitializeFailed.
void InAppPurchase::InitializePurchasing() {
  if (IsInitialized()) return;
  service().Initialize(storeProducts(), this);
}

void InAppPurchase::OnInitialized() { showGoldPrices(); }

// The labels are matched to kGoldBags by position, so both must run small, medium, large. A bag
// the service does not know keeps the text its label already has.
void InAppPurchase::showGoldPrices() {
  const engine::Ref<engine::Text>* labels[] = {&SmallGoldBag, &MediumGoldBag, &LargeGoldBag};
  for (std::size_t i = 0; i < 3; ++i)
    if (auto* label = labels[i]->get())
      if (const platform::Product* p = service().FindProduct(kGoldBags[i].id)) label->setText(p->localizedPriceString);
}

void InAppPurchase::OnInitializeFailed(const std::string& reason) {
  device().log().error("OnInitializeFailed InitializationFailureReason:{}", reason);
}

void InAppPurchase::ClickBuySmallGoldBag() {
  if (IsInitialized()) BuyProductID(std::string(kGoldBags[0].id));
}
void InAppPurchase::ClickBuyMedumGoldBag() {
  if (IsInitialized()) BuyProductID(std::string(kGoldBags[1].id));
}
void InAppPurchase::ClickBuyLargeGoldBag() {
  if (IsInitialized()) BuyProductID(std::string(kGoldBags[2].id));
}

// The locked ship's name doubles as the product id. Without a ship catalogue on this object, or
// with no locked ship chosen, the click does nothing.
void InAppPurchase::ClickBuyShipForRealMoney() {
  auto* stats = GetComponent<ShipStats>();
  if (IsInitialized() && stats && !stats->CurrentLockedShipName.empty()) BuyProductID(stats->CurrentLockedShipName);
}

// Starts a purchase but grants nothing itself. A product must be both known to the service and
// available before the request goes out.
void InAppPurchase::BuyProductID(const std::string& productId) {
  auto& log = device().log();
  log.info("{}", productId);
  if (!IsInitialized()) {
    log.info("BuyProductID FAIL. Not initialized.");
    return;
  }
  const platform::Product* product = service().FindProduct(productId);
  if (!product || !product->availableToPurchase) {
    log.info("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    return;
  }
  log.info("Purchasing product asychronously: '{}'", product->id);
  service().InitiatePurchase(productId);
}

// Grants what was bought. Ship ids are tested first and go to the ship catalogue on the same
// object; other ids are looked up among the gold bags, where the first match adds its gold, plays
// the sound and ends the search.
void InAppPurchase::ProcessPurchase(const platform::Product& product) {
  if (soldForMoney(product.id)) {
    if (auto* stats = GetComponent<ShipStats>())
      stats->BuyShipForRealMoney(product.id);
    else
      device().log().error("ProcessPurchase: no ship catalogue to hand '{}' to", product.id);
    return;
  }
  for (const GoldBag& bag : kGoldBags)
    if (product.id == bag.id) {
      PlayerStats::setZLATO(addedGold(PlayerStats::ZLATO(), bag.gold));
      ShopLinks::call(ShopLinks::of(device()).clickBuySound);
      return;
    }
  device().log().info("ProcessPurchase: FAIL. Unrecognized product: '{}'", product.id);
}

// Logging is enough here, because gold and ships are handed over only in ProcessPurchase and there
// is nothing to take back.
void InAppPurchase::OnPurchaseFailed(const platform::Product& product, platform::PurchaseFailureReason reason) {
  device().log().info("OnPurchaseFailed: FAIL. Product: '{}', PurchaseFailureReason: {}", product.storeSpecificId,
                      platform::toString(reason));
}

// The label's parent carries the buy button, so text and button change together: a price with a
// working button when the product can be bought, otherwise an empty label and a disabled button.
void InAppPurchase::ShowShipsPrice(const std::string& shipName) {
  engine::Text* text = ShipsPriceTxt.get();
  if (!text) return;
  engine::Button* button = nullptr;
  if (engine::Transform* parent = text->transform().parent()) button = parent->gameObject().GetComponent<engine::Button>();
  const platform::Product* product = IsInitialized() ? service().FindProduct(shipName) : nullptr;
  const bool ready = product && product->availableToPurchase;
  text->setText(ready ? product->localizedPriceString : "");
  if (button) button->setInteractable(ready);
}

void InAppPurchase::RestorePurchases() {
  auto& log = device().log();
  if (!IsInitialized()) {
    log.info("RestorePurchases FAIL. Not initialized.");
    return;
  }
  if (!service().SupportsRestore()) {
    log.info("RestorePurchases FAIL. Not supported on this platform. Current = {}", service().PlatformName());
    return;
  }
  log.info("RestorePurchases started ...");
  // The callback holds the device and not `this`, so it does not touch the menu if the answer
  // comes after the menu is gone.
  engine::Device* d = &device();
  service().RestoreTransactions([d](bool result) {
    d->log().info("RestorePurchases continuing: {}. If no further messages, no purchases available to restore.", result);
  });
}

void InAppPurchase::ShowInfo(const std::string& txt) {
  if (auto* info = InfoText.get()) {
    info->gameObject().SetActive(true);
    info->setText(" " + txt);
  }
  // Drops the timer of an earlier message, which would otherwise hide this one before its full
  // time is up.
  CancelInvoke("hideInfo");
  Invoke("hideInfo", kInfoSeconds);
}

void InAppPurchase::RegisterUiHandlers(engine::UiHandlerTable& h) {
  h.Add("ClickBuySmallGoldBag", *this, &InAppPurchase::ClickBuySmallGoldBag);
  h.Add("ClickBuyMedumGoldBag", *this, &InAppPurchase::ClickBuyMedumGoldBag);
  h.Add("ClickBuyLargeGoldBag", *this, &InAppPurchase::ClickBuyLargeGoldBag);
  h.Add("ClickBuyShipForRealMoney", *this, &InAppPurchase::ClickBuyShipForRealMoney);
  h.Add("RestorePurchases", *this, &InAppPurchase::RestorePurchases);
}

// The ship price label is the "Text" child of "BuyShipForMoney", which is why ShowShipsPrice finds
// the button on the label's parent. References that stay unset are tolerated, as the methods using
// them check for null first.
void InAppPurchase::BindUi(engine::UiRefs& refs) {
  if (engine::GameObject* money = refs.object("BuyShipForMoney"))
    if (engine::Transform* label = money->transform().Find("Text")) ShipsPriceTxt = label->gameObject().GetComponent<engine::Text>();
  SmallGoldBag = refs.get<engine::Text>("SmallGoldBag");
  MediumGoldBag = refs.get<engine::Text>("MediumGoldBag");
  LargeGoldBag = refs.get<engine::Text>("LargeGoldBag");
  // The menu's one information line, wherever the menu put it.
  if (engine::GameObject* info = refs.optional("InfoTxt")) InfoText = info->GetComponent<engine::Text>();
}

}  // namespace game
