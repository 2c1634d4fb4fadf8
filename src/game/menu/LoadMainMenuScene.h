#pragma once
// A one-button component for screens outside the menu (the end of a level, the tutorial's
// last page): OK goes back to the main menu.
#include "engine/core/Component.h"
#include "engine/ui/UiHandlers.h"

namespace game {

class LoadMainMenuScene final : public engine::Component, public engine::UiBindable {
 public:
  void ClickOK();
  void RegisterUiHandlers(engine::UiHandlerTable& handlers) override;
};

}  // namespace game
