/*
 * Switches the battle screen's panels in answer to button clicks, the back key and map changes.
 * Two flags link the handlers: isNextMap keeps the info button from bringing the battle buttons
 * back between maps, and skipClicked carries a tutorial skip over to the Yes answer, which stores
 * it. Panel references may be unset, so they are tested before they are switched.
 */
#include "game/battle/ship/UI_Battle.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/battle/weapons/ChooseAttack.h"
#include "game/match/Chat.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonNetwork.h"

namespace game {
namespace {

void setActive(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// The plain overload above wins for GameObject references, so this one gets components and
// switches the whole object they sit on.
template <class T>
void setActive(const engine::Ref<T>& c, bool on) {
  if (c) c->gameObject().SetActive(on);
}

// The main menu is the first scene.
constexpr int kMainMenuScene = 0;

}  // namespace

void UI_Battle::Start() { showBonuses(); }

void UI_Battle::Update() {
  // The device's back key works like the leave button.
  if (readsBackKey && engine::Input::of(device()).GetKeyDown(engine::KeyCode::Escape)) ClickLeaveTheGame();
}

void UI_Battle::showBonuses() {
  const App42State& state = App42Data::of(device());
  // One index serves both arrays, so this order must stay that of Bonuses: yearly, random,
  // monthly.
  const std::array<BonusKind, 3> codes = {state.BONUS_YEARLY, state.BONUS, state.BONUS_MONTHLY};
  bool any = false;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == BonusKind::None || !Bonuses[i]) continue;
    any = true;
    Bonuses[i]->SetActive(true);
    // The child's name is the kind's number: a kind of value 3 switches on the child "3".
    if (engine::Transform* kind = Bonuses[i]->transform().Find(std::to_string(static_cast<int>(codes[i]))))
      kind->gameObject().SetActive(true);
  }
  // An icon stays invisible under an inactive parent, so one bonus in any slot switches on the
  // group, which is reached through the first slot.
  if (any && Bonuses[0])
    if (engine::Transform* group = Bonuses[0]->transform().parent()) group->gameObject().SetActive(true);
}

void UI_Battle::click() {
  if (ClickButtonSound) ClickButtonSound->Play();
}

void UI_Battle::ClickCallGameInfo() {
  click();
  engine::GameObject* my = App42Data::of(device()).MY_SHIP.get();
  if (isGameInfoShown()) {
    ShowGameInfoPnl(false);
    if (!isNextMap && my && my->activeInHierarchy()) ShowBattleButtons(true);
    return;
  }
  ShowGameInfoPnl(true);
  if (Chat* chat = gameObject().GetComponentInChildren<Chat>(true)) {
    chat->InvokeCloseShortChatText();
    setActive(chat->ChatPnl, false);
  }
  ShowBattleButtons(false);
  if (my)
    if (auto* stats = my->GetComponent<ShipGameStats>()) stats->ShowGameStats();
}

void UI_Battle::ClickLeaveTheGame() {
  click();
  if (LeaveTheGame) LeaveTheGame->SetActive(!LeaveTheGame->activeSelf());
}

void UI_Battle::Skip() {
  skipClicked = true;
  ClickLeaveTheGame();
}

void UI_Battle::ClickLeaveTheGameYes() {
  if (skipClicked) SecurePlayerPrefs::store(device()).Set(keys::Tutorial, 1);
  click();
  device().local<PhotonNetwork>().Disconnect();
  device().scenes().LoadScene(kMainMenuScene);
}

void UI_Battle::ClickLeaveTheGameNo() {
  // Without this reset, a skip answered with No would make a later ordinary leave store the
  // tutorial as done.
  skipClicked = false;
  click();
  setActive(LeaveTheGame, false);
}

void UI_Battle::ShowGameInfoPnl(bool show) { setActive(GameInfo, show); }

void UI_Battle::ShowBattleButtons(bool show) { setActive(BattleButtons, show); }

void UI_Battle::ShowMapTime() {
  // The panel and the battle buttons stay as they are; with the flag cleared, closing the panel
  // can bring the buttons back.
  isNextMap = false;
  setActive(GameInfoNextMapTime, false);
  setActive(GameInfoPing, true);
  setActive(GameInfoTime, true);
  setActive(PhotonPing, true);
  setActive(MapTimeValue, true);
}

void UI_Battle::ShowNextMapTime() {
  isNextMap = true;
  ShowGameInfoPnl(true);
  ShowBattleButtons(false);
  setActive(GameInfoNextMapTime, true);
  setActive(GameInfoPing, false);
  setActive(GameInfoTime, false);
  setActive(PhotonPing, false);
  setActive(MapTimeValue, false);
}

void UI_Battle::SetHarpoon() {
  ChooseAttack* choice = ChooseAttack::instance();
  // The choice outlives the scene: the first one made here keeps it from now on.
  if (!choice) choice = &scene().CreateGameObject("ChooseAttack").AddComponent<ChooseAttack>();
  choice->SetHarpoon();
}

void UI_Battle::RemoveHarpoon() {
  // With no choice object yet there is nothing to undo, so none is created.
  if (ChooseAttack* choice = ChooseAttack::instance()) choice->RemoveHarpoon();
}

}  // namespace game
