#pragma once
// The level chooser of the main menu: one button per level, each under a lock until the
// level is open ("UnlockedLevels"). Each time it is shown the locks of the open levels are
// taken off; a chosen level is stored as "SelectedLevel" and played in "BattleMap 1".
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiHandlers.h"

namespace game {

class LevelSelection final : public engine::Component, public engine::UiBindable {
 public:
  engine::Ref<engine::GameObject> LevelSelectionAnimator;  // the chooser's panel
  std::vector<engine::Ref<engine::GameObject>> levellocks;  // one per level button, in order
  int UnlockedLevels = 1;

  // Shows the chooser (from the battle choice) with its locks refreshed, or hides it.
  void ClickLevels();
  void ClickCloseLevels();
  // Shows the open levels: hides the first UnlockedLevels locks.
  void RefreshLocks();
  // A level button: plays level `lvlno` when it is open.
  void LoadSelectedLevel(int lvlno);

  void RegisterUiHandlers(engine::UiHandlerTable& h) override;
  void BindUi(engine::UiRefs& refs) override;
  void OnEnable() override { RefreshLocks(); }
  // BACK (the button or the key) takes the menu home: the chooser goes with it.
  void Update() override;

 private:
  bool closing_ = false;  // on its way out after BACK
};

}  // namespace game
