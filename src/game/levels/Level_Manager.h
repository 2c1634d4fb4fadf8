#pragma once
// The level scene's director: on creation it shows the chosen level ("SelectedLevel") and
// hides the others; every frame it watches the enemies left, and when none is, it marks the
// level complete (the player's ship is no longer placed again) and shows the completion
// panel three seconds later.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace game {

class Level_Manager final : public engine::Component {
 public:
  static constexpr float kPanelDelay = 3.0f;

  std::vector<engine::Ref<engine::GameObject>> levels;  // index = level number; 0 unused
  std::vector<engine::Ref<engine::GameObject>> routes;  // the same, for the patrol routes
  engine::Ref<engine::GameObject> levelComplete;        // the completion panel

  static Level_Manager* instance();
  // `levelcomplete`: the level being played on this device is complete.
  static bool levelcomplete();

  // 0 playing, 1 complete (the panel on its way), 2 the panel shown.
  int endState() const { return endState_; }
  // The level on the screen has content (a number within the campaign).
  bool hasLevel() const { return hasLevel_; }

  // Hides every level and route and shows the chosen one's (also on creation; a scene that
  // fills `levels` afterwards calls it again).
  void ShowChosenLevel();

  void Awake() override;
  void Update() override;

 private:
  engine::Co showPanel();
  int endState_ = 0;
  bool hasLevel_ = false;
};

}  // namespace game
