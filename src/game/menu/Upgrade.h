#pragma once
// One upgrade control of the menu: a figure (stored under Key), a strip of fifteen steps,
// the size of the next step, a price button and the "Max" mark. Every upgrade bought, of
// any figure, raises the level by one and the price of every next upgrade by 10 gold.
//
// Children, found by name: "UpgradeFieldsFull/0".."14" and "UpgradeFieldsEmty/0".."14"
// (the filled and empty step marks), "Value", "UpgradeAmount", "Button" with
// "Button/UpgradeCost", and "Max".
#include <string>

#include "engine/core/Component.h"
#include "game/menu/PurchaseNotification.h"
#include "game/menu/UpgradeRules.h"

namespace game {

class Upgrade final : public engine::Component {
 public:
  static constexpr int kSteps = 15;

  std::string Key;
  int UpgradeCost = kUpgradeCost;
  float UpgradeAmount = 1.0f;
  float MinValue = 0.0f;
  float MaxValue = 0.0f;

  // A control set up for one of the nine figures (its ceiling until the ship panels set
  // the current ship's).
  void Configure(const UpgradeFigure& figure);

  // The stored figure (MinValue when absent or unreadable).
  float Value() const;
  void setValue(float value);
  static int numbOfUpgrades();

  int calculateCurentUpgradeCost() const;
  void ShowUpgrade();
  void ClickUpgrade();
  void setUpgradeCost() { ShowUpgrade(); }
  void callInapp();

  void OnEnable() override;
  void OnDisable() override;

 private:
  PurchaseNotification::Id subscription_ = 0;
};

}  // namespace game
