/*
 * Links the desktop store's purchase prompt to a panel on the screen. While the component is
 * enabled, a handler held by the store fills in the message and opens the panel; the two buttons
 * close it and pass the player's answer back. Disabling it takes the handler away and cancels a
 * purchase still waiting.
 */
#include "game/store/PurchaseDialog.h"

#include "platform/Services.h"
#include "engine/ui/UiLoader.h"
#include "platform/store/DesktopStore.h"

namespace game {
namespace {

// Null when the device's purchase service is of another kind, so each caller checks before use.
platform::DesktopStore* desktopStore(engine::Device& device) {
  return dynamic_cast<platform::DesktopStore*>(&platform::purchases(device));
}

}  // namespace

void PurchaseDialog::OnEnable() {
  auto* store = desktopStore(device());
  if (!store) return;
  engine::Ref<PurchaseDialog> self(this);
  store->SetPromptHandler([self](const platform::DesktopStore::Prompt& prompt) {
    PurchaseDialog* me = self.get();
    if (!me) return;
    if (auto* text = me->PurchaseMessage.get()) text->setText(prompt.message);
    if (auto* panel = me->Panel.get()) panel->SetActive(true);
  });
}

void PurchaseDialog::OnDisable() {
  if (auto* store = desktopStore(device())) {
    // The handler is cleared before Cancel, so no prompt can reopen the panel meanwhile.
    store->SetPromptHandler(nullptr);
    if (store->pending()) store->Cancel();
  }
  if (auto* panel = Panel.get()) panel->SetActive(false);
}

void PurchaseDialog::ConfirmPurchase() {
  if (auto* panel = Panel.get()) panel->SetActive(false);
  if (auto* store = desktopStore(device())) store->Confirm();
}

void PurchaseDialog::CancelPurchase() {
  if (auto* panel = Panel.get()) panel->SetActive(false);
  if (auto* store = desktopStore(device())) store->Cancel();
}

void PurchaseDialog::RegisterUiHandlers(engine::UiHandlerTable& h) {
  h.Add("ConfirmPurchase", *this, &PurchaseDialog::ConfirmPurchase);
  h.Add("CancelPurchase", *this, &PurchaseDialog::CancelPurchase);
}

void PurchaseDialog::BindUi(engine::UiRefs& refs) {
  Panel = refs.object("PurchaseDialog");
  PurchaseMessage = refs.get<engine::Text>("PurchaseMessage");
}

}  // namespace game
