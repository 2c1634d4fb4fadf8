#pragma once
// The gun shop: three rows (deck guns, left and right broadside), each showing how many
// guns the player carries up to the current ship's maximum and selling the next one for
// gold: the guns already carried times the row's price unit. The counts belong to the
// player, not to a ship.
//
// Row children, found by name: "UpgradeFieldsFull/0".."9" and "UpgradeFieldsEmty/0".."9"
// (ten gun marks), "UpgradeAmount", "Button" with "Button/UpgradeCost", and "Max".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/UiHandlers.h"
#include "game/services/StoredKeys.h"

namespace game {

class BuyGuns final : public engine::Component, public engine::UiBindable {
 public:
  static constexpr int kMarks = 10;

  int LongRangePrice = 1000;  // gold per deck gun carried
  int ShortRangePrice = 500;  // gold per broadside gun carried
  engine::Ref<engine::GameObject> ShopLongRange;
  engine::Ref<engine::GameObject> ShopSRLeft;
  engine::Ref<engine::GameObject> ShopSRRight;

  static int NumbLongRangeGuns();
  static int NumbLeftShortRangeGuns();
  static int NumbRightShortRangeGuns();

  // The current ship's row maxima.
  int deckMaximum() const;
  int broadsideMaximum() const;

  void UpdateBuyGunsButtons();
  void ClickBuyLongRange();
  void ClickBuySrLeft();
  void ClickBuySrRight();
  bool checkIfCanBuy(int price) const;
  void callInApp();

  void Start() override;
  void RegisterUiHandlers(engine::UiHandlerTable& handlers) override;
  void BindUi(engine::UiRefs& refs) override;

 private:
  void showAwaibleGuns(int numbOfGuns, int maxNumbOfGuns, engine::GameObject* row, int price);
  void buy(const keys::IntKey& key, int maximum, int unit, bool deck);
  engine::Co refreshAfterShipIsPlaced();
};

}  // namespace game
