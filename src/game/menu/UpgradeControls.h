#pragma once
// Puts an upgrade control on every row of the upgrade screens that is named by a stored
// key ("SpeedUpgrade", "LongRangeRof", ...), and routes each row's price button
// (ClickUpgrade("SpeedUpgrade")) to its control.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiHandlers.h"

namespace game {

class UpgradeControls final : public engine::Component, public engine::UiBindable {
 public:
  // Buys a step of the figure stored under `key`.
  void ClickUpgrade(const std::string& key);

  void RegisterUiHandlers(engine::UiHandlerTable& handlers) override;
  void BindUi(engine::UiRefs& refs) override;
};

}  // namespace game
