#pragma once
// The desktop store's confirmation: a panel that says no money is charged, names the
// product and its price, and completes ("ConfirmPurchase") or cancels ("CancelPurchase")
// the purchase by the player's choice. While it is not on screen the desktop store
// cancels every purchase.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlers.h"

namespace game {

class PurchaseDialog final : public engine::Component, public engine::UiBindable {
 public:
  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::Text> PurchaseMessage;

  void ConfirmPurchase();
  void CancelPurchase();

  void OnEnable() override;
  void RegisterUiHandlers(engine::UiHandlerTable& handlers) override;
  void BindUi(engine::UiRefs& refs) override;
  void OnDisable() override;
};

}  // namespace game
