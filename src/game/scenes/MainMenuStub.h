#pragma once
// The main menu as far as a battle needs it: a map behind the menu and a way to start the
// free-for-all battle. The menu's screens (ships, upgrades, leaderboards) come later.
#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace game {

class MainMenuStub final : public engine::Component {
 public:
  // Battle: a free-for-all room, joined or created.
  void ClickBattle();
  void Start() override;
};

void buildMainMenuStub(engine::Scene& scene);

}  // namespace game
