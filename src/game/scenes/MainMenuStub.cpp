#include "game/scenes/MainMenuStub.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "game/match/BattleMap.h"
#include "game/match/MapBuilder.h"
#include "game/shared/App42Data.h"

namespace game {

void MainMenuStub::Start() {
  // The menu clears what a battle may have left: the next battle joins a room again.
  App42Data::IS_CREATE_ROOM() = false;
  App42Data::BONUS() = App42Data::BONUS_YEARLY() = App42Data::BONUS_MONTHLY() = BonusKind::None;
  if (auto* map = GetComponent<BattleMap>()) map->CreateRandomMap();
}

void MainMenuStub::ClickBattle() {
  App42Data::GAME_TYPE() = GameType::FreeForAll;
  device().scenes().LoadScene("BattleMap");
}

void buildMainMenuStub(engine::Scene& scene) {
  engine::GameObject& menu = scene.CreateSleeping("MainMenu");
  ensureWaterSurface(scene);
  menu.AddComponent<BattleMap>();
  menu.AddComponent<MainMenuStub>();
}

}  // namespace game
