/*
 * Runs one upgrade control: it draws the steps of a stored figure between MinValue and MaxValue
 * and sells the next step for gold. Configure supplies the key and range, ShowUpgrade draws from
 * the store, and ClickUpgrade pays, writes and then raises the shared purchase notification. The
 * price depends on a count common to all upgrade controls, so each enabled control listens for
 * purchases and refreshes its cost.
 */
#include "game/menu/Upgrade.h"

#include <climits>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/menu/MenuText.h"
#include "game/menu/PlayerStats.h"
#include "game/menu/ShipStats.h"
#include "game/menu/ShopLinks.h"
#include "game/services/SecurePlayerPrefs.h"

namespace game {
namespace {

engine::GameObject* child(const engine::Component& c, const std::string& path) {
  engine::Transform* t = c.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

void setActive(const engine::Component& c, const std::string& path, bool on) {
  if (engine::GameObject* o = child(c, path)) o->SetActive(on);
}

void setText(const engine::Component& c, const std::string& path, std::string text) {
  if (engine::GameObject* o = child(c, path))
    if (auto* t = o->GetComponent<engine::Text>()) t->setText(std::move(text));
}

}  // namespace

void Upgrade::Configure(const UpgradeFigure& figure) {
  Key = std::string(figure.key.name);
  MinValue = figure.MinValue;
  UpgradeAmount = figure.UpgradeAmount;
  // A figure with a ship ceiling starts with an empty range; ShipStats::updateButtons puts in the
  // shown ship's maximum later.
  MaxValue = figure.shipCeiling ? figure.MinValue : figure.MaxValue;
}

// A stored NaN or infinity reads as MinValue, which keeps it out of the step counts and the next
// sum.
float Upgrade::Value() const {
  float v = SecurePlayerPrefs::GetFloat(Key, MinValue);
  return std::isfinite(v) ? v : MinValue;
}

void Upgrade::setValue(float value) { SecurePlayerPrefs::SetFloat(Key, value); }

int Upgrade::numbOfUpgrades() { return SecurePlayerPrefs::Get(keys::NumbOfUpgrades); }

int Upgrade::calculateCurentUpgradeCost() const { return upgradePrice(UpgradeCost, numbOfUpgrades()); }

void Upgrade::ShowUpgrade() {
  const float v = Value();
  const int filled = upgradeSteps(MinValue, v, UpgradeAmount);
  const int total = upgradeSteps(MinValue, MaxValue, UpgradeAmount);
  for (int i = 0; i < kSteps; ++i) {
    const std::string full = "UpgradeFieldsFull/" + std::to_string(i);
    const std::string empty = "UpgradeFieldsEmty/" + std::to_string(i);
    switch (markAt(i, filled, total)) {
      case Mark::Filled: setActive(*this, full, true); setActive(*this, empty, false); break;
      case Mark::Empty: setActive(*this, full, false); setActive(*this, empty, true); break;
      case Mark::Hidden: setActive(*this, full, false); setActive(*this, empty, false); break;
    }
  }
  const bool atMax = v >= MaxValue;
  setActive(*this, "UpgradeAmount", !atMax);
  setActive(*this, "Button", !atMax);
  setActive(*this, "Max", atMax);
  if (!atMax) {
    setText(*this, "UpgradeAmount", generalText(UpgradeAmount));
    setText(*this, "Button/UpgradeCost", std::to_string(calculateCurentUpgradeCost()));
  }
  setText(*this, "Value", generalText(std::fabs(v)));
}

void Upgrade::ClickUpgrade() {
  const int gold = PlayerStats::ZLATO();
  // Read before any write, since the purchase raises the count this price is worked out from.
  const int price = calculateCurentUpgradeCost();
  ShopLinks& links = ShopLinks::of(device());
  if (gold < price) {
    ShopLinks::call(links.clickMenuSound);
    ShopLinks::call(links.CallBuyGold);
    return;
  }
  ShopLinks::call(links.clickBuySound);
  const float next = Value() + UpgradeAmount;
  setValue(next);
  // Rounding keeps binary fractions such as 0.1 from building up an error over many purchases.
  setValue(roundToTenth(next));
  PlayerStats::setZLATO(gold - price);
  const int level = PlayerStats::NIVO();
  PlayerStats::setNIVO(level < INT_MAX ? level + 1 : level);
  const int bought = numbOfUpgrades();
  // A negative count is treated as 0, so -3 becomes 1; at INT_MAX it stays put, as adding 1 would
  // overflow.
  SecurePlayerPrefs::Set(keys::NumbOfUpgrades, bought < INT_MAX ? std::max(0, bought) + 1 : bought);
  ShipStats::PurchaseComplited();
}

void Upgrade::callInapp() { ShopLinks::call(ShopLinks::of(device()).CallBuyGold); }

void Upgrade::OnEnable() {
  subscription_ = ShipStats::OnPurchase().Subscribe(*this, [this] { setUpgradeCost(); });
  // Draws afresh because updateButtons redraws only controls on screen, so the ceiling may have
  // changed while this one was off.
  ShowUpgrade();
}

void Upgrade::OnDisable() {
  ShipStats::OnPurchase().Unsubscribe(subscription_);
  subscription_ = 0;
}

}  // namespace game
