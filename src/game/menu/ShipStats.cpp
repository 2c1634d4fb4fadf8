/*
 * Splits the catalogue into owned and locked ships, shows one of them in the menu and carries out
 * ship purchases. setupLockedAndUnlockedShipsList builds both lists from the stored ownership
 * entries, and the browse and buy handlers walk them by index, so it has to run again after
 * ownership changes. InstantiateShip swaps the ship object and fills the texts, and updateButtons
 * then passes that ship's ceilings to the upgrade controls. shownShip_ is what is on screen,
 * TrenutniBrod what is stored; browsing locked ships changes only the first. Purchases are
 * announced through a notification shared on the device, which updateButtons listens to while this
 * component is enabled.
 */
#include "game/menu/ShipStats.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLoader.h"
#include "game/menu/BuyGuns.h"
#include "game/menu/MainMenuShip.h"
#include "game/menu/MenuText.h"
#include "game/menu/PlayerStats.h"
#include "game/menu/ShopLinks.h"
#include "game/menu/Upgrade.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/Constants.h"
#include "game/store/InAppPurchase.h"
#include "platform/Services.h"

namespace game {
namespace {

void show(const engine::Ref<engine::Text>& text, std::string value) {
  if (auto* t = text.get()) t->setText(std::move(value));
}

std::string figureText(float value, std::string_view unit) {
  return "MAX <b><color=navy>" + generalText(value) + "</color></b> " + std::string(unit);
}

std::string gunsText(int guns) { return "GUNS <b><color=navy>" + std::to_string(guns) + "</color></b>"; }

void setButtonText(engine::GameObject* root, const char* path, std::string value) {
  if (!root) return;
  if (engine::Transform* t = root->transform().Find(path))
    if (auto* text = t->gameObject().GetComponent<engine::Text>()) text->setText(std::move(value));
}

// Adding n before the second remainder brings a negative index back into range, since % keeps the
// sign in C++: with 4 ships, -1 gives (-1 + 4) % 4 = 3, and 4 gives 0. An empty list gives 0, so
// callers that then index the list must check for empty first.
int wrap(int index, std::size_t size) {
  if (size == 0) return 0;
  const int n = static_cast<int>(size);
  return ((index % n) + n) % n;
}

}  // namespace

// ---- Shared values

PurchaseNotification& ShipStats::OnPurchase() { return engine::Device::current().local<PurchaseNotification>(); }

void ShipStats::PurchaseComplited() {
  PurchaseNotification& n = OnPurchase();
  if (n.HasSubscribers()) n.Raise();
}

// The starting ship counts as owned without a store entry, so an empty store still leaves one ship
// to show.
bool ShipStats::IsUnlocked(std::string_view shipId) {
  if (shipId == Constants::ETRUSCAN) return true;
  return SecurePlayerPrefs::Get(keys::shipOwnership(shipId)) == keys::OTKLJUCAN;
}

void ShipStats::Unlock(std::string_view shipId) {
  if (shipId == Constants::ETRUSCAN) return;
  SecurePlayerPrefs::Set(keys::shipOwnership(shipId), keys::OTKLJUCAN);
}

std::string ShipStats::TrenutniBrod() { return SecurePlayerPrefs::Get(keys::TrenutniBrod); }
void ShipStats::setTrenutniBrod(std::string_view shipId) { SecurePlayerPrefs::Set(keys::TrenutniBrod, shipId); }

// The ship on screen wins over the stored one, so in the shop the figures belong to the ship being
// looked at. An id absent from the ships file falls back to Etruscan; the result is empty only if
// that is absent too.
std::optional<MenuShip> ShipStats::currentMenuShip(engine::Device& device, const ShipStats* stats) {
  std::string id = stats && !stats->shownShip_.empty() ? stats->shownShip_ : TrenutniBrod();
  if (auto ship = findMenuShip(device, id)) return ship;
  return findMenuShip(device, Constants::ETRUSCAN);
}

// Counts the owned ships among these five, so the number depends on ownership at the moment of the
// call. Owning two gives "2. Ship"; counts of 0 and 5 both give "5. Ship".
std::string ShipStats::customEventName() {
  constexpr std::array<std::string_view, 5> counted = {Constants::GREEK_SCOUT, Constants::CHINESE_JUNK, Constants::NINA,
                                                       Constants::HMS_SURPRISE, Constants::BLACK_PEARL};
  const auto n = std::count_if(counted.begin(), counted.end(), [](std::string_view id) { return IsUnlocked(id); });
  if (n >= 1 && n <= 4) return std::to_string(n) + ". Ship";
  return "5. Ship";
}

// ---- Lifecycle

void ShipStats::Awake() { setupLockedAndUnlockedShipsList(); }

void ShipStats::OnEnable() { subscription_ = OnPurchase().Subscribe(*this, [this] { updateButtons(); }); }

void ShipStats::OnDisable() {
  OnPurchase().Unsubscribe(subscription_);
  subscription_ = 0;
}

void ShipStats::Start() { StartCoroutine(firstFrame()); }

engine::Co ShipStats::firstFrame() {
  co_await engine::nextFrame();
  // Every menu load takes the last owned ship in catalogue order, whatever was chosen before.
  setTrenutniBrod(UnlockedShips.at(static_cast<std::size_t>(unlockedShipsIndex)));
  InstantiateShip(TrenutniBrod());
  co_await engine::nextFrame();
  updateButtons();
}

// ---- Lists and showing

void ShipStats::setupLockedAndUnlockedShipsList() {
  // unlockedShipsIndex starts at the starting ship and rises with each owned ship, so it ends on
  // the last entry: owning catalogue ships 2 and 5 as well gives three entries and index 2. That
  // keeps the at() calls in firstFrame and loadedData in range.
  unlockedShipsIndex = 0;
  lockedShipsIndex = 0;
  lockedShips.clear();
  UnlockedShips = {std::string(Constants::ETRUSCAN)};
  // Starts at 1 because Etruscan is already in the list; this relies on it being first in
  // Constants::SHIPS.
  for (std::size_t i = 1; i < Constants::SHIPS.size(); ++i) {
    const std::string id(Constants::SHIPS[i]);
    if (IsUnlocked(id)) {
      UnlockedShips.push_back(id);
      ++unlockedShipsIndex;
    } else {
      lockedShips.push_back(id);
    }
  }
  if (lockedShips.empty())
    if (auto* shop = ShopShips.get()) shop->setInteractable(false);
}

// Constants::SHIPS and AllShips are matched by position, so they must keep the same order. A
// shorter AllShips or an empty reference gives null, which InstantiateShip accepts.
engine::GameObject* ShipStats::shipObject(std::string_view id) const {
  for (std::size_t i = 0; i < Constants::SHIPS.size() && i < AllShips.size(); ++i)
    if (Constants::SHIPS[i] == id) return AllShips[i].get();
  return nullptr;
}

void ShipStats::InstantiateShip(const std::string& shipName) {
  auto ship = findMenuShip(device(), shipName);
  if (!ship) {
    device().log().error("menu: no ship \"{}\" in the ships file", shipName);
    return;
  }
  // The new ship carries on along the harbour course where the old one was.
  engine::GameObject* next = shipObject(shipName);
  engine::GameObject* previous = shownShip_.empty() ? nullptr : shipObject(shownShip_);
  if (next && next != previous) {
    if (previous) {
      next->transform().SetPositionAndRotation(previous->transform().position(), previous->transform().rotation());
      // The view the player turned to stays as it was.
      auto* from = previous->GetComponent<MainMenuShip>();
      auto* to = next->GetComponent<MainMenuShip>();
      if (from && to && from->CameraPivot && to->CameraPivot)
        to->CameraPivot->setLocalRotation(from->CameraPivot->localRotation());
      previous->SetActive(false);
    } else if (engine::GameObject* course = engine::GameObject::Find("MainMenuWayPoints");
               course && course->transform().childCount() > 0) {
      // For the first ship shown there is no earlier pose to take over, so it starts at the first
      // waypoint.
      const engine::Transform& first = *course->transform().GetChild(0);
      next->transform().SetPositionAndRotation(first.position(), first.rotation());
    }
    next->SetActive(true);
  }
  // Set only now, since previous above is looked up through the old value; currentMenuShip reads
  // the new one from here on.
  shownShip_ = shipName;

  show(ShipsPrice, std::to_string(ship->ShipPrice));
  show(ShipName, displayName(shipName));
  show(MyShipName, displayName(shipName));
  show(MaxSpeed, figureText(ship->MaxSpeed, "Km/h"));
  show(MaxRotationsSpeed, figureText(ship->MaxRotSpeed, "Deg/s"));
  show(MaxHealth, figureText(ship->MaxHealth, "HP"));
  show(MaxLongRangeGuns, gunsText(ship->MaxNumbLongRangeGuns));
  show(MaxShortRangeGuns, gunsText(ship->MaxNumbShortRangeGuns));
}

void ShipStats::updateButtons() {
  if (auto ship = currentMenuShip(device(), this)) {
    // The ceiling of the three ship upgrades is the shown ship's own.
    const std::pair<const engine::Ref<Upgrade>*, float> ceilings[] = {
        {&CurrentSpeed, ship->MaxSpeed}, {&CurrentRotSpeed, ship->MaxRotSpeed}, {&CurrentHealth, ship->MaxHealth}};
    for (auto [control, ceiling] : ceilings)
      if (Upgrade* u = control->get()) {
        // Must be set before ShowUpgrade, which compares the value with it and counts the steps
        // from it.
        u->MaxValue = ceiling;
        // A control on screen shows the new ceiling at once; the others when they open.
        if (u->isActiveAndEnabled()) u->ShowUpgrade();
      }
    // Upgrades belong to the player, so a stored figure can exceed this ship's ceiling. The clamp
    // affects only the label: a stored 30 with a ceiling of 25 reads 25, and 30 again on a ship
    // that allows it. std::clamp needs ceilings of at least 0.
    const float speed = std::clamp(SecurePlayerPrefs::Get(keys::SpeedUpgrade), 0.0f, ship->MaxSpeed);
    const float turning = std::clamp(SecurePlayerPrefs::Get(keys::RotationSpeedUpgrade), 0.0f, ship->MaxRotSpeed);
    const float health = std::clamp(SecurePlayerPrefs::Get(keys::HealthUpgrade), 0.0f, ship->MaxHealth);
    setButtonText(ShipStatsButtons.get(), "Speed/Button/Text", generalText(speed) + " Km/h");
    setButtonText(ShipStatsButtons.get(), "RotationSpeed/Button/Text", generalText(turning) + " Deg/s");
    setButtonText(ShipStatsButtons.get(), "Health/Button/Text", generalText(health) + " Hp");
    setButtonText(GunStatsButtons.get(), "LongLarange/Button/Text", std::to_string(ship->MaxNumbLongRangeGuns));
    setButtonText(GunStatsButtons.get(), "ShortRange/Button/Text", std::to_string(ship->MaxNumbShortRangeGuns));
  }
  if (auto* guns = GetComponent<BuyGuns>()) guns->UpdateBuyGunsButtons();
}

void ShipStats::ShowMyShip() { InstantiateShip(TrenutniBrod()); }

// Each opening of the shop starts at the first locked ship. If none is left, the ship on screen
// stays.
void ShipStats::ShowLockedShips() {
  lockedShipsIndex = 0;
  if (lockedShips.empty()) return;
  CurrentLockedShipName = lockedShips.front();
  InstantiateShip(CurrentLockedShipName);
  showShipsPrice(CurrentLockedShipName);
}

// Locked ships are only shown here: the stored current ship stays, so ShowMyShip can bring it
// back.
void ShipStats::ClickNextLockedShip() {
  if (lockedShips.empty()) return;
  ShopLinks::call(ShopLinks::of(device()).clickMenuSound);
  lockedShipsIndex = wrap(lockedShipsIndex + 1, lockedShips.size());
  CurrentLockedShipName = lockedShips[static_cast<std::size_t>(lockedShipsIndex)];
  InstantiateShip(CurrentLockedShipName);
  showShipsPrice(CurrentLockedShipName);
}

void ShipStats::ClickPreviousLockedShip() {
  if (lockedShips.empty()) return;
  ShopLinks::call(ShopLinks::of(device()).clickMenuSound);
  lockedShipsIndex = wrap(lockedShipsIndex - 1, lockedShips.size());
  CurrentLockedShipName = lockedShips[static_cast<std::size_t>(lockedShipsIndex)];
  InstantiateShip(CurrentLockedShipName);
  showShipsPrice(CurrentLockedShipName);
}

// Browsing owned ships is also choosing: the ship is stored before it is shown. updateButtons
// comes after InstantiateShip, because the ceilings come from shownShip_.
void ShipStats::showCurrentAfterBrowse() {
  ShopLinks::call(ShopLinks::of(device()).clickMenuSound);
  setTrenutniBrod(UnlockedShips[static_cast<std::size_t>(unlockedShipsIndex)]);
  InstantiateShip(TrenutniBrod());
  updateButtons();
}

void ShipStats::ClickNextUnlockedShip() {
  unlockedShipsIndex = wrap(unlockedShipsIndex + 1, UnlockedShips.size());
  showCurrentAfterBrowse();
}

void ShipStats::ClickPreviousUnlockedShip() {
  unlockedShipsIndex = wrap(unlockedShipsIndex - 1, UnlockedShips.size());
  showCurrentAfterBrowse();
}

// ---- Buying

void ShipStats::ClickBuyShip() {
  ShopLinks& links = ShopLinks::of(device());
  ShopLinks::call(links.clickMenuSound);
  if (lockedShips.empty()) return;
  const std::string shipName = lockedShips[static_cast<std::size_t>(wrap(lockedShipsIndex, lockedShips.size()))];
  auto ship = findMenuShip(device(), shipName);
  if (!ship) return;
  const int price = ship->ShipPrice;
  // Too little gold leads to the gold shop and leaves ownership and gold as they were; exactly the
  // price is enough, so 500 gold buys a ship at 500.
  if (PlayerStats::ZLATO() < price) {
    ShopLinks::call(links.clickMenuSound);
    ShopLinks::call(links.CallBuyGold);
    return;
  }
  ShopLinks::call(links.clickBuySound);
  setTrenutniBrod(shipName);
  InstantiateShip(shipName);
  // Unlock has to come before the two calls below: the event counts owned ships, so the first of
  // the counted five is reported as "1. Ship", and the list rebuild reads the same entries.
  Unlock(shipName);
  sendCustomEvent(shipName);
  setupLockedAndUnlockedShipsList();
  PlayerStats::setZLATO(PlayerStats::ZLATO() - price);
  PurchaseComplited();
  ShopLinks::call(links.ClickBackButton);
  updateButtons();
}

// The catalogue record and the sale check come first, so a refused id returns false with nothing
// stored. Gold is not touched and no ship event is sent, unlike in ClickBuyShip.
bool ShipStats::BuyShipForRealMoney(const std::string& shipName) {
  auto ship = findMenuShip(device(), shipName);
  if (!ship || !soldForMoney(shipName)) {
    device().log().error("menu: \"{}\" is not a ship the store sells", shipName);
    return false;
  }
  setTrenutniBrod(shipName);
  InstantiateShip(shipName);
  Unlock(shipName);
  setupLockedAndUnlockedShipsList();
  // A ship bought for money arrives with its ship figures and guns at their maximum.
  SecurePlayerPrefs::Set(keys::SpeedUpgrade, ship->MaxSpeed);
  SecurePlayerPrefs::Set(keys::RotationSpeedUpgrade, ship->MaxRotSpeed);
  SecurePlayerPrefs::Set(keys::HealthUpgrade, ship->MaxHealth);
  SecurePlayerPrefs::Set(keys::NumbLongRangeGuns, ship->LongRangeGuns);
  SecurePlayerPrefs::Set(keys::NumbLeftShortRangeGuns, ship->LeftShortRangeGuns);
  SecurePlayerPrefs::Set(keys::NumbRightShortRangeGuns, ship->RightShortRangeGuns);
  // Comes after the writes above, because updateButtons, one of the subscribers, reads the stored
  // figures.
  PurchaseComplited();
  ShopLinks::call(ShopLinks::of(device()).ClickBackButton);
  updateButtons();
  return true;
}

// Lays out the buying buttons for one ship. A ship sold for gold only moves the gold button to
// NotForSalePosition and hides the money button; otherwise both show and InAppPurchase is asked
// for the store price. Position and visibility are set on each call, since the ship before may
// have been of the other kind.
void ShipStats::showShipsPrice(const std::string& shipsName) {
  const bool goldOnly = soldForGoldOnly(shipsName);
  if (auto* gold = BuyShipForGold.get())
    engine::RectTransform::Of(gold->gameObject()).setAnchoredPosition(goldOnly ? NotForSalePosition : SalePosition);
  if (auto* money = BuyShipForMoney.get()) money->gameObject().SetActive(!goldOnly);
  if (goldOnly) return;
  if (auto* store = GetComponent<InAppPurchase>()) store->ShowShipsPrice(shipsName);
}

void ShipStats::sendCustomEvent(const std::string& shipName) {
  const std::string name = customEventName();
  device().log().debug("{}  {}", name, shipName);
  if (!platform::analytics(device()).CustomEvent(name, {{"ShipsName", shipName}}))
    device().log().warn("analytics event {} not recorded", name);
}

void ShipStats::UpdateLoadedData() { StartCoroutine(loadedData()); }

// Rebuilds the lists first, because loaded data may hold other ownership entries and the indexes
// refer to the old lists. The choice then follows the same rule as at menu load.
engine::Co ShipStats::loadedData() {
  setupLockedAndUnlockedShipsList();
  setTrenutniBrod(UnlockedShips.at(static_cast<std::size_t>(unlockedShipsIndex)));
  InstantiateShip(TrenutniBrod());
  co_await engine::nextFrame();
  updateButtons();
}

void ShipStats::callInApp() { ShopLinks::call(ShopLinks::of(device()).CallBuyGold); }

// ---- Screens

void ShipStats::RegisterUiHandlers(engine::UiHandlerTable& h) {
  h.Add("ClickNextLockedShip", *this, &ShipStats::ClickNextLockedShip);
  h.Add("ClickPreviousLockedShip", *this, &ShipStats::ClickPreviousLockedShip);
  h.Add("ClickNextUnlockedShip", *this, &ShipStats::ClickNextUnlockedShip);
  h.Add("ClickPreviousUnlockedShip", *this, &ShipStats::ClickPreviousUnlockedShip);
  h.Add("ClickBuyShip", *this, &ShipStats::ClickBuyShip);
  h.Add("callInApp", *this, &ShipStats::callInApp);
}

void ShipStats::BindUi(engine::UiRefs& refs) {
  ShipName = refs.get<engine::Text>("ShipName");
  ShipsPrice = refs.get<engine::Text>("ShipsPrice");
  MaxSpeed = refs.get<engine::Text>("MaxSpeed");
  MaxRotationsSpeed = refs.get<engine::Text>("MaxRotationsSpeed");
  MaxHealth = refs.get<engine::Text>("MaxHealth");
  MaxLongRangeGuns = refs.get<engine::Text>("MaxLongRangeGuns");
  MaxShortRangeGuns = refs.get<engine::Text>("MaxShortRangeGuns");
  BuyShipForGold = refs.get<engine::Button>("BuyShipForGold");
  BuyShipForMoney = refs.get<engine::Button>("BuyShipForMoney");
  if (auto* gold = BuyShipForGold.get()) {
    // The sale position comes from the screen layout and replaces the default; the other keeps its
    // height with x at 0. A button laid out at (-160, 20) gives (0, 20).
    SalePosition = engine::RectTransform::Of(gold->gameObject()).anchoredPosition();
    NotForSalePosition = {0.0f, SalePosition.y};
  }
  // The main screen's panels: the menu may lay them out without these.
  auto optionalObject = [&](std::string_view name) { return refs.optional(name); };
  if (auto* o = optionalObject("MyShipName")) MyShipName = o->GetComponent<engine::Text>();
  ShipStatsButtons = optionalObject("ShipStatsButtons");
  GunStatsButtons = optionalObject("GunStatsButtons");
  if (auto* o = optionalObject("ShopShips") ? optionalObject("ShopShips") : optionalObject("ClickShopShips"))
    ShopShips = o->GetComponent<engine::Button>();
  if (auto* o = optionalObject("SpeedUpgrade")) CurrentSpeed = o->GetComponent<Upgrade>();
  if (auto* o = optionalObject("RotationSpeedUpgrade")) CurrentRotSpeed = o->GetComponent<Upgrade>();
  if (auto* o = optionalObject("HealthUpgrade")) CurrentHealth = o->GetComponent<Upgrade>();
}

}  // namespace game
