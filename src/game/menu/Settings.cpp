/*
 * Keeps the two control settings in SecurePlayerPrefs and passes slider moves on to the objects
 * they affect. Start copies the stored values to the sliders; from then on a drag runs the change
 * handler and its release the second one. Sensitivity goes through the store to the menu ships,
 * while size goes straight to the button copies and is stored at the end.
 */
#include "game/menu/Settings.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiLoader.h"
#include "game/menu/DragButtons.h"
#include "game/menu/MainMenuShip.h"
#include "game/services/SecurePlayerPrefs.h"

namespace game {

float Settings::BTN_SIZE() { return SecurePlayerPrefs::Get(keys::BTN_SIZE); }
void Settings::setBTN_SIZE(float size) { SecurePlayerPrefs::Set(keys::BTN_SIZE, size); }

float Settings::AIM_SENSITIVITY() { return SecurePlayerPrefs::Get(keys::AIM_SENSITIVITY); }
void Settings::setAIM_SENSITIVITY(float sensitivity) { SecurePlayerPrefs::Set(keys::AIM_SENSITIVITY, sensitivity); }

void Settings::RegisterUiHandlers(engine::UiHandlerTable& h) {
  h.Add("AimSensitivityChange", *this, &Settings::AimSensitivityChange);
  h.Add("OnAimSensitivityChange", *this, &Settings::OnAimSensitivityChange);
  h.Add("ChangeSize", *this, &Settings::ChangeSize);
  h.Add("EndChangeSize", *this, &Settings::EndChangeSize);
}

void Settings::BindUi(engine::UiRefs& refs) {
  SliderSize = refs.get<engine::Slider>("SliderSize");
  AimSensitivity = refs.get<engine::Slider>("AimSensitivity");
  Menu = refs.object("SettingsAnimator");
  GameButtons = refs.object("GameButtonsAnimator");
}

void Settings::Start() {
  // Placing the sliders without notifying keeps this from running the change handlers and writing
  // the values back.
  if (auto* s = SliderSize.get()) s->SetValueWithoutNotify(BTN_SIZE());
  if (auto* s = AimSensitivity.get()) s->SetValueWithoutNotify(AIM_SENSITIVITY());
}

void Settings::AimSensitivityChange(float val) { setAIM_SENSITIVITY(val); }

// Takes the value from the store, not the slider, so AimSensitivityChange must have run first.
void Settings::OnAimSensitivityChange() {
  std::vector<MainMenuShip*> ships;
  scene().FindObjectsOfType(ships);
  for (MainMenuShip* ship : ships) ship->Sensitivity = AIM_SENSITIVITY();
}

void Settings::ChangeSize(float val) {
  std::vector<DragButtons*> copies;
  if (engine::GameObject* editor = GameButtons.get()) editor->GetComponentsInChildren(copies, true);
  for (DragButtons* b : copies) b->ChangeSize(val);
}

void Settings::EndChangeSize() {
  // Every copy stores the size and the place the size may have moved it to.
  std::vector<DragButtons*> copies;
  if (engine::GameObject* editor = GameButtons.get()) editor->GetComponentsInChildren(copies, true);
  for (DragButtons* b : copies) b->EndChangeSize();
  // Written after the copies have finished, so the stored size ends as the slider's value; with no
  // slider this write is skipped.
  if (auto* s = SliderSize.get()) setBTN_SIZE(s->value());
}

}  // namespace game
