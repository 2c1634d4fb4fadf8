#pragma once
// Base of the widgets the player works (buttons, sliders, input fields). A widget takes
// input while it is interactable, active and enabled, and every fade group above it allows
// interaction; one that does not still catches the pointer, as a greyed-out button does.
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class RectTransform;

class Selectable : public Component, public PointerHandler {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }
  bool IsInteractable() const;
  // A pointer went down on it and has not been lifted yet.
  bool isPressed() const { return pressed_; }
  RectTransform& rectTransform() const;

  void Awake() override;  // a widget always has a RectTransform
  void OnDisable() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

 protected:
  Selectable() = default;

 private:
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace engine
