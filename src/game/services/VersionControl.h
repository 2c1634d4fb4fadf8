#pragma once
// Reads the plain version file at start: a non-empty text shows that the internet can be
// reached, and a text other than the one this build expects locks the menu behind its
// update prompt. A failed or empty download changes nothing. Sits beside the menu.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiHandlers.h"

namespace game {

class VersionControl final : public engine::Component, public engine::UiBindable {
 public:
  static constexpr const char* currentVersion = "2.0";
  // Set once the file was read with a non-empty text.
  static bool& IS_INTERNET_OK();

  void CheckInternetAndVersion();

  void RegisterUiHandlers(engine::UiHandlerTable& handlers) override;
  void Start() override;
  void Update() override;
};

}  // namespace game
