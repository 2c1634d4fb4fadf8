/*
 * Runs the level chooser, either beside a MainMenu, whose animInOut then swaps the panels, or
 * alone by switching its panel on and off. BindUi finds the panel and its locks, RefreshLocks
 * compares them with the stored number of open levels, and LoadSelectedLevel checks that number
 * again before it stores the choice and loads the scene.
 */
#include "game/levels/LevelSelection.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/UiLoader.h"
#include "game/levels/LevelAdverts.h"
#include "game/levels/LevelPrefs.h"
#include "game/levels/LevelsScene.h"
#include "game/menu/MainMenu.h"
#include "game/shared/App42Data.h"

namespace game {

void LevelSelection::RefreshLocks() {
  UnlockedLevels = LevelPrefs::UnlockedLevels();
  // Index i belongs to level i + 1: with 2 levels open, locks 0 and 1 go off and lock 2 stays on.
  for (std::size_t i = 0; i < levellocks.size(); ++i)
    if (levellocks[i]) levellocks[i]->SetActive(static_cast<int>(i) >= UnlockedLevels);
}

void LevelSelection::ClickLevels() {
  RefreshLocks();
  closing_ = false;
  if (auto* menu = GetComponent<MainMenu>()) {
    if (menu->isInAnimation) return;
    // The chooser takes the place of the choice of battle, and gives it back on close.
    menu->animInOut(menu->ChoseBattleAnimator.get(), false);
    menu->animInOut(LevelSelectionAnimator.get(), true);
  } else if (LevelSelectionAnimator) {
    LevelSelectionAnimator->SetActive(true);
  }
}

void LevelSelection::ClickCloseLevels() {
  if (auto* menu = GetComponent<MainMenu>()) {
    menu->animInOut(LevelSelectionAnimator.get(), false);
    menu->animInOut(menu->ChoseBattleAnimator.get(), true);
  } else if (LevelSelectionAnimator)
    LevelSelectionAnimator->SetActive(false);
}

void LevelSelection::Update() {
  auto* menu = GetComponent<MainMenu>();
  // closing_ keeps the exit from being started again on each frame while the panel is still
  // active; ClickLevels clears it.
  if (!menu || !LevelSelectionAnimator || !LevelSelectionAnimator->activeSelf() || closing_) return;
  engine::GameObject* home = menu->MenuAnimator.get();
  if (home && home->activeInHierarchy()) {
    closing_ = true;
    menu->animInOut(LevelSelectionAnimator.get(), false);
  }
}

void LevelSelection::LoadSelectedLevel(int lvlno) {
  if (lvlno < 1 || lvlno > LevelPrefs::UnlockedLevels()) {
    if (auto* menu = GetComponent<MainMenu>()) menu->ShowInfo("Level " + std::to_string(lvlno) + " is still locked.", 3.0f);
    return;
  }
  showInterstitial(device(), "level chosen");
  // The level scene reads the choice while it is being built, so it must be stored before
  // LoadScene.
  LevelPrefs::setSelectedLevel(lvlno);
  App42Data::GAME_TYPE() = GameType::FreeForAll;
  if (!device().scenes().LoadScene(kLevelsScene)) engine::Debug::LogWarning("no \"{}\" scene in this build", kLevelsScene);
}

void LevelSelection::RegisterUiHandlers(engine::UiHandlerTable& h) {
  h.Add("ClickLevels", *this, &LevelSelection::ClickLevels);
  h.Add("ClickCloseLevels", *this, &LevelSelection::ClickCloseLevels);
  h.Add("LoadSelectedLevel", *this, &LevelSelection::LoadSelectedLevel);
}

void LevelSelection::BindUi(engine::UiRefs& refs) {
  LevelSelectionAnimator = refs.object("LevelSelectionAnimator");
  levellocks.clear();
  if (!LevelSelectionAnimator) return;
  // The buttons "Level 1", "Level 2", ... in order, each with its "Lock".
  for (int n = 1;; ++n) {
    engine::Transform* button = LevelSelectionAnimator->transform().Find("Levels/Level " + std::to_string(n));
    // The first missing number ends the list: with buttons 1, 2 and 4 only two are found.
    if (!button) break;
    engine::Transform* lock = button->Find("Lock");
    // A button without a lock still gets an empty entry, so that the positions keep matching the
    // level numbers.
    levellocks.emplace_back(lock ? &lock->gameObject() : nullptr);
  }
  RefreshLocks();
}

}  // namespace game
