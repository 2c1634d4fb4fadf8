#include "game/battle/ship/UI_Battle.h"

namespace game {

void UI_Battle::ShowGameInfoPnl(bool show) {
  if (GameInfo) GameInfo->SetActive(show);
}

void UI_Battle::ShowBattleButtons(bool show) {
  if (BattleButtons) BattleButtons->SetActive(show);
}

void UI_Battle::ShowMapTime() {
  isNextMap = false;
  if (GameInfoNextMapTime) GameInfoNextMapTime->gameObject().SetActive(false);
  for (const auto* row : {&GameInfoPing, &GameInfoTime})
    if (*row) (*row)->SetActive(true);
  if (PhotonPing) PhotonPing->gameObject().SetActive(true);
  if (MapTimeValue) MapTimeValue->gameObject().SetActive(true);
}

void UI_Battle::ShowNextMapTime() {
  isNextMap = true;
  ShowGameInfoPnl(true);
  ShowBattleButtons(false);
  if (GameInfoNextMapTime) GameInfoNextMapTime->gameObject().SetActive(true);
  for (engine::GameObject* row : {GameInfoPing.get(), GameInfoTime.get()})
    if (row) row->SetActive(false);
  if (PhotonPing) PhotonPing->gameObject().SetActive(false);
  if (MapTimeValue) MapTimeValue->gameObject().SetActive(false);
}

}  // namespace game
