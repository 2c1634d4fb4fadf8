/*
 * Binds the stored upgrade figures to the screen rows of the same name and passes a price button's
 * key on to the control on that row.
 */
#include "game/menu/UpgradeControls.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiLoader.h"
#include "game/menu/Upgrade.h"

namespace game {

void UpgradeControls::ClickUpgrade(const std::string& key) {
  engine::GameObject* row = engine::UiRefs::FindNamed(gameObject(), key);
  Upgrade* control = row ? row->GetComponent<Upgrade>() : nullptr;
  if (!control) {
    device().log().error("menu: no upgrade control for \"{}\"", key);
    return;
  }
  control->ClickUpgrade();
}

void UpgradeControls::RegisterUiHandlers(engine::UiHandlerTable& h) {
  h.Add("ClickUpgrade", *this, &UpgradeControls::ClickUpgrade);
}

void UpgradeControls::BindUi(engine::UiRefs& refs) {
  for (const UpgradeFigure& figure : kUpgradeFigures) {
    engine::GameObject* row = refs.object(figure.key.name);
    // Figures without a row here are skipped, and a row that already has its control keeps it, so
    // binding again adds nothing.
    if (!row || row->GetComponent<Upgrade>()) continue;
    row->AddComponent<Upgrade>().Configure(figure);
  }
}

}  // namespace game
