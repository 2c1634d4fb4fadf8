#pragma once
// A button: a press (the pointer down and up again over it) calls its onClick handlers,
// while it is interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button final : public Selectable {
 public:
  UiEvent<> onClick;

  // Presses the button as the player would (bots, tests): nothing when not interactable.
  void Press();

  void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace engine
