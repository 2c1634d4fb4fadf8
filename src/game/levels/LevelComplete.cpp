/*
 * Rewards a won level and leads on from it. Enabling the component unlocks what follows the
 * selected level and adds the gold prize to the player's balance. Next and Home, registered by
 * name for the UI, leave the network room before they load a scene.
 */
#include "game/levels/LevelComplete.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiLoader.h"
#include "game/levels/LevelContent.h"
#include "game/levels/LevelGoals.h"
#include "game/levels/LevelPrefs.h"
#include "game/levels/LevelsScene.h"
#include "game/menu/PlayerStats.h"
#include "game/shared/PhotonNetwork.h"

namespace game {

void LevelComplete::OnEnable() {
  if (flags) flags->SetActive(true);
  // Enabling again shows the flags but must not pay twice; nothing here resets paid_.
  if (paid_) return;
  paid_ = true;
  LevelPrefs::unlockAfter(LevelPrefs::SelectedLevel());
  // Without a LevelGoals the prize is 0 and the text reads "+0", but the unlock still counts.
  const int prize = LevelGoals::instance() ? LevelGoals::instance()->levelbonus : 0;
  PlayerStats::setZLATO(PlayerStats::ZLATO() + prize);
  if (winPrize) winPrize->setText("+" + std::to_string(prize));
  device().log().info("levels: level {} complete, {} gold paid", LevelPrefs::SelectedLevel(), prize);
}

void LevelComplete::Next() {
  device().local<PhotonNetwork>().Disconnect();
  const int next = LevelPrefs::SelectedLevel() + 1;
  // Looked up before the selection is stored, so after the last level the selection still names a
  // level that exists.
  if (!device().local<LevelLibrary>().find(next)) {
    // The campaign's last level: there is no next one to load.
    Home();
    return;
  }
  LevelPrefs::setSelectedLevel(next);
  device().scenes().LoadScene(kLevelsScene);
}

void LevelComplete::Home() {
  if (ClickButtonSound) ClickButtonSound->Play();
  // The offline room goes too, or the next online battle would find it still open.
  device().local<PhotonNetwork>().Disconnect();
  device().scenes().LoadScene(0);
}

void LevelComplete::RegisterUiHandlers(engine::UiHandlerTable& h) {
  h.Add("Next", *this, &LevelComplete::Next);
  h.Add("Home", *this, &LevelComplete::Home);
}

void LevelComplete::BindUi(engine::UiRefs& refs) {
  flags = refs.object("flags");
  winPrize = refs.get<engine::Text>("winPrize");
}

}  // namespace game
