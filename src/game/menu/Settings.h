#pragma once
// The control settings screen: the size of the battle buttons (one slider for the four
// copies on the layout editor) and the aiming sensitivity, and the two stored values the
// battle reads through their accessors (secure store, 1 when never set).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiHandlers.h"

namespace game {

class Settings final : public engine::Component, public engine::UiBindable {
 public:
  // Scale factor of all battle buttons ("BTN_SIZE").
  static float BTN_SIZE();
  static void setBTN_SIZE(float size);
  // Aiming sensitivity of the battle camera and the menu ship ("AIM_SENSITIVITY").
  static float AIM_SENSITIVITY();
  static void setAIM_SENSITIVITY(float sensitivity);

  engine::Ref<engine::Slider> SliderSize;
  engine::Ref<engine::Slider> AimSensitivity;
  engine::Ref<engine::GameObject> Menu;         // the settings screen
  engine::Ref<engine::GameObject> GameButtons;  // the layout editor with the button copies

  // The sensitivity slider: stores every change; its release hands the value to the menu ship.
  void AimSensitivityChange(float val);
  void OnAimSensitivityChange();
  // The size slider, for every button copy at once.
  void ChangeSize(float val);
  void EndChangeSize();

  void RegisterUiHandlers(engine::UiHandlerTable& handlers) override;
  void BindUi(engine::UiRefs& refs) override;
  void Start() override;
};

}  // namespace game
