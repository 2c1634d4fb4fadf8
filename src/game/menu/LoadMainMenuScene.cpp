/*
 * Handles the OK button by asking the device's scene manager to load "MainMenu".
 */
#include "game/menu/LoadMainMenuScene.h"

#include "engine/core/Device.h"

namespace game {

void LoadMainMenuScene::ClickOK() { device().scenes().LoadScene("MainMenu"); }

void LoadMainMenuScene::RegisterUiHandlers(engine::UiHandlerTable& h) { h.Add("ClickOK", *this, &LoadMainMenuScene::ClickOK); }

}  // namespace game
