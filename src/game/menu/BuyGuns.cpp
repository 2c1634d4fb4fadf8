/*
 * Draws the three gun rows and carries out a purchase, working from counts in the secure
 * preferences and maxima from the current menu ship's stats. A click goes through buy, which
 * checks the maximum and then the gold, takes the price, stores the higher count and redraws the
 * rows of that gun type. The component caches no count, so a redraw shows what is stored. The
 * first drawing waits two frames after Start.
 */
#include "game/menu/BuyGuns.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/ui/Text.h"
#include "engine/ui/UiLoader.h"
#include "game/menu/MenuShips.h"
#include "game/menu/PlayerStats.h"
#include "game/menu/ShipStats.h"
#include "game/menu/ShopLinks.h"
#include "game/menu/UpgradeRules.h"
#include "game/services/SecurePlayerPrefs.h"

namespace game {
namespace {

// A damaged count reads as none rather than as a negative number of guns.
int count(const keys::IntKey& key) { return std::max(0, SecurePlayerPrefs::Get(key)); }

// The product is formed in 64 bits and capped at INT_MAX, so a huge stored count gives a very high
// price instead of an overflowed one. With 3 guns carried and a unit of 1000 the next gun costs
// 3000.
int gunPrice(int carried, int unit) {
  return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(carried) * unit, INT_MAX));
}

// A path missing from the row is skipped, so the remaining children are still updated.
void setActive(engine::GameObject& row, const std::string& path, bool on) {
  if (engine::Transform* t = row.transform().Find(path)) t->gameObject().SetActive(on);
}

}  // namespace

int BuyGuns::NumbLongRangeGuns() { return count(keys::NumbLongRangeGuns); }
int BuyGuns::NumbLeftShortRangeGuns() { return count(keys::NumbLeftShortRangeGuns); }
int BuyGuns::NumbRightShortRangeGuns() { return count(keys::NumbRightShortRangeGuns); }

// Without a current ship the maximum is 0, so buy sells nothing and the row shows "Max".
int BuyGuns::deckMaximum() const {
  auto ship = ShipStats::currentMenuShip(device(), GetComponent<ShipStats>());
  return ship ? ship->MaxNumbLongRangeGuns : 0;
}

// The game:: prefix is needed: inside the class the bare name would find this method and not the
// free function that converts the ship's stat.
int BuyGuns::broadsideMaximum() const {
  auto ship = ShipStats::currentMenuShip(device(), GetComponent<ShipStats>());
  return ship ? game::broadsideMaximum(ship->MaxNumbShortRangeGuns) : 0;
}

// Here price is the unit, not the sum to pay. The label passes it through gunPrice, as buy does,
// so the price shown and the price charged agree.
void BuyGuns::showAwaibleGuns(int numbOfGuns, int maxNumbOfGuns, engine::GameObject* row, int price) {
  if (!row) return;
  for (int i = 0; i < kMarks; ++i) {
    const std::string full = "UpgradeFieldsFull/" + std::to_string(i);
    const std::string empty = "UpgradeFieldsEmty/" + std::to_string(i);
    // The count is capped first because the guns belong to the player and a smaller ship may hold
    // fewer: 6 guns on a ship for 4 are drawn as 4.
    switch (markAt(i, std::min(numbOfGuns, maxNumbOfGuns), maxNumbOfGuns)) {
      case Mark::Filled: setActive(*row, full, true); setActive(*row, empty, false); break;
      case Mark::Empty: setActive(*row, full, false); setActive(*row, empty, true); break;
      case Mark::Hidden: setActive(*row, full, false); setActive(*row, empty, false); break;
    }
  }
  const bool more = numbOfGuns < maxNumbOfGuns;
  setActive(*row, "UpgradeAmount", more);
  setActive(*row, "Button", more);
  setActive(*row, "Max", !more);
  if (more)
    if (engine::Transform* t = row->transform().Find("Button/UpgradeCost"))
      if (auto* text = t->gameObject().GetComponent<engine::Text>()) text->setText(std::to_string(gunPrice(numbOfGuns, price)));
}

void BuyGuns::UpdateBuyGunsButtons() {
  showAwaibleGuns(NumbLongRangeGuns(), deckMaximum(), ShopLongRange.get(), LongRangePrice);
  showAwaibleGuns(NumbLeftShortRangeGuns(), broadsideMaximum(), ShopSRLeft.get(), ShortRangePrice);
  showAwaibleGuns(NumbRightShortRangeGuns(), broadsideMaximum(), ShopSRRight.get(), ShortRangePrice);
}

bool BuyGuns::checkIfCanBuy(int price) const { return PlayerStats::ZLATO() >= price; }

void BuyGuns::buy(const keys::IntKey& key, int maximum, int unit, bool deck) {
  const int carried = count(key);
  ShopLinks& links = ShopLinks::of(device());
  // At the maximum the row shows "Max" and no button: there is nothing to sell.
  if (carried >= maximum) return;
  const int price = gunPrice(carried, unit);
  // Too little gold opens the way to the gold shop, with nothing taken or stored.
  if (!checkIfCanBuy(price)) {
    ShopLinks::call(links.clickMenuSound);
    ShopLinks::call(links.CallBuyGold);
    return;
  }
  ShopLinks::call(links.clickBuySound);
  PlayerStats::setZLATO(PlayerStats::ZLATO() - price);
  SecurePlayerPrefs::Set(key, carried + 1);
  if (deck) {
    // The redraw reads back the count just stored, so the row moves on to its next price or to
    // "Max".
    showAwaibleGuns(NumbLongRangeGuns(), deckMaximum(), ShopLongRange.get(), LongRangePrice);
  } else {
    showAwaibleGuns(NumbLeftShortRangeGuns(), broadsideMaximum(), ShopSRLeft.get(), ShortRangePrice);
    showAwaibleGuns(NumbRightShortRangeGuns(), broadsideMaximum(), ShopSRRight.get(), ShortRangePrice);
  }
  ShipStats::PurchaseComplited();
}

void BuyGuns::ClickBuyLongRange() { buy(keys::NumbLongRangeGuns, deckMaximum(), LongRangePrice, true); }
void BuyGuns::ClickBuySrLeft() { buy(keys::NumbLeftShortRangeGuns, broadsideMaximum(), ShortRangePrice, false); }
void BuyGuns::ClickBuySrRight() { buy(keys::NumbRightShortRangeGuns, broadsideMaximum(), ShortRangePrice, false); }

void BuyGuns::callInApp() { ShopLinks::call(ShopLinks::of(device()).CallBuyGold); }

void BuyGuns::Start() { StartCoroutine(refreshAfterShipIsPlaced()); }

engine::Co BuyGuns::refreshAfterShipIsPlaced() {
  // The maxima depend on the menu's ship, which has to be in place before the rows are first
  // drawn.
  co_await engine::nextFrame();
  co_await engine::nextFrame();
  UpdateBuyGunsButtons();
}

void BuyGuns::RegisterUiHandlers(engine::UiHandlerTable& h) {
  h.Add("ClickBuyLongRange", *this, &BuyGuns::ClickBuyLongRange);
  h.Add("ClickBuySrLeft", *this, &BuyGuns::ClickBuySrLeft);
  h.Add("ClickBuySrRight", *this, &BuyGuns::ClickBuySrRight);
}

void BuyGuns::BindUi(engine::UiRefs& refs) {
  ShopLongRange = refs.object("ShopLongRange");
  ShopSRLeft = refs.object("ShopSRLeft");
  ShopSRRight = refs.object("ShopSRRight");
}

}  // namespace game
