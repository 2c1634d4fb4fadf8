#pragma once
// The level scene's screen: the leave dialog (the back key opens it too; an interstitial
// advert comes with each press), restart, home and the ammunition buttons (harpoons or
// cannonballs for the deck battery).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiHandlers.h"

namespace game {

class NewUi_Controller final : public engine::Component, public engine::UiBindable {
 public:
  engine::Ref<engine::GameObject> LeaveTheGame;  // the leave dialog
  engine::Ref<engine::GameObject> BattleButtons;
  engine::Ref<engine::GameObject> SetHarpoonBtn, RemoveHarpoonBtn;

  void ClickLeaveTheGame();
  void ClickLeaveTheGameYes();
  void ClickLeaveTheGameNo();
  void Restart();
  void Home();
  void ShowBattleButtons(bool show);
  void ShowGameInfoPnl(bool) {}
  void SetHarpoon();
  void RemoveHarpoon();

  void Update() override;
  void RegisterUiHandlers(engine::UiHandlerTable& h) override;
  void BindUi(engine::UiRefs& refs) override;

 private:
  void click();
  void showAmmunition(bool harpoons);
};

}  // namespace game
