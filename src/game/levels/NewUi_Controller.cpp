/*
 * Turns the presses of the level screen into actions. RegisterUiHandlers ties handler names to the
 * methods, and BindUi fetches the two ammunition buttons. Yes, Home and Restart disconnect before
 * they load a scene. The choice of ammunition goes to the UI_Battle on the same object, and the
 * buttons are swapped here afterwards.
 */
#include "game/levels/NewUi_Controller.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiLoader.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/battle/weapons/ChooseAttack.h"
#include "engine/input/Input.h"
#include "game/levels/LevelAdverts.h"
#include "game/levels/LevelsScene.h"
#include "game/shared/PhotonNetwork.h"

namespace game {

void NewUi_Controller::click() {
  // Without a UI_Battle or a sound the press is silent, but the caller's action still goes ahead.
  if (auto* ui = GetComponent<UI_Battle>(); ui && ui->ClickButtonSound) ui->ClickButtonSound->Play();
}

void NewUi_Controller::Update() {
  // The device's back key works like the leave button.
  if (engine::Input::of(device()).GetKeyDown(engine::KeyCode::Escape)) ClickLeaveTheGame();
}

void NewUi_Controller::ClickLeaveTheGame() {
  showInterstitial(device(), "leave dialog");
  click();
  // A toggle, so a second press of the button or the back key closes the dialog again, while No
  // can only hide it.
  if (LeaveTheGame) LeaveTheGame->SetActive(!LeaveTheGame->activeSelf());
}

void NewUi_Controller::ClickLeaveTheGameYes() {
  click();
  device().local<PhotonNetwork>().Disconnect();
  device().scenes().LoadScene(0);
}

void NewUi_Controller::ClickLeaveTheGameNo() {
  click();
  if (LeaveTheGame) LeaveTheGame->SetActive(false);
}

void NewUi_Controller::Restart() {
  device().local<PhotonNetwork>().Disconnect();
  device().scenes().LoadScene(kLevelsScene);
}

void NewUi_Controller::Home() {
  device().local<PhotonNetwork>().Disconnect();
  device().scenes().LoadScene(0);
}

void NewUi_Controller::ShowBattleButtons(bool show) {
  if (BattleButtons) BattleButtons->SetActive(show);
}

void NewUi_Controller::SetHarpoon() {
  // The buttons are swapped even when there is no UI_Battle to make the switch.
  if (auto* ui = GetComponent<UI_Battle>()) ui->SetHarpoon();
  showAmmunition(true);
}

void NewUi_Controller::RemoveHarpoon() {
  if (auto* ui = GetComponent<UI_Battle>()) ui->RemoveHarpoon();
  showAmmunition(false);
}

// The button shown is the one that switches to the other ammunition.
void NewUi_Controller::showAmmunition(bool harpoons) {
  if (SetHarpoonBtn) SetHarpoonBtn->SetActive(!harpoons);
  if (RemoveHarpoonBtn) RemoveHarpoonBtn->SetActive(harpoons);
}

void NewUi_Controller::RegisterUiHandlers(engine::UiHandlerTable& h) {
  // The string is the key, independent of the method's name, so renaming a method does not change
  // it.
  h.Add("ClickLeaveTheGame", *this, &NewUi_Controller::ClickLeaveTheGame);
  h.Add("ClickLeaveTheGameYes", *this, &NewUi_Controller::ClickLeaveTheGameYes);
  h.Add("ClickLeaveTheGameNo", *this, &NewUi_Controller::ClickLeaveTheGameNo);
  h.Add("Restart", *this, &NewUi_Controller::Restart);
  h.Add("Home", *this, &NewUi_Controller::Home);
  h.Add("SetHarpoon", *this, &NewUi_Controller::SetHarpoon);
  h.Add("RemoveHarpoon", *this, &NewUi_Controller::RemoveHarpoon);
}

void NewUi_Controller::BindUi(engine::UiRefs& refs) {
  // LeaveTheGame and BattleButtons are not looked up here; the methods that use them test for null
  // first.
  SetHarpoonBtn = refs.object("SetHarpoon");
  RemoveHarpoonBtn = refs.object("RemoveHarpoon");
}

}  // namespace game
