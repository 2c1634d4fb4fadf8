/*
 * Draws a map index at the start, then builds map 0 and gives it the water and weather of the
 * drawn index. BattleMap::CreateMap must run first, because it sets those for map 0 and would undo
 * the choice. Skybox and ambient light stay those of map 0.
 */
#include "game/levels/NewBattleMap.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "game/ambience/WeatherManagement.h"
#include "game/levels/LevelPrefs.h"
#include "game/match/BattleMap.h"
#include "game/shared/SceneInstance.h"

namespace game {

int NewBattleMap::DrawMapIndex(engine::RandomGenerator& random, int count, int selectedLevel) {
  // With three maps or fewer neither 3 nor 5 can come up, so one draw is enough; an empty rotation
  // gives 0.
  if (count <= 3) return random.range(0, count > 0 ? count : 1);
  for (;;) {
    int i = random.range(0, count);
    // With 6 maps, level 3 can get 0, 1, 2 or 4, and other levels 5 as well.
    if (i == 3 || (selectedLevel == 3 && i == 5 && count > 5)) continue;
    return i;
  }
}

void NewBattleMap::Start() {
  auto* map = GetComponent<BattleMap>();
  if (!map) return;
  MapsIndex = DrawMapIndex(device().random(), static_cast<int>(map->Maps.size()), LevelPrefs::SelectedLevel());
  CreateMap(MapsIndex);
}

void NewBattleMap::CreateMap(int mapIndex) {
  auto* map = GetComponent<BattleMap>();
  if (!map || map->Maps.empty()) return;
  map->CreateMap(0);
  map->MapsIndex = mapIndex;
  std::shared_ptr<engine::Material> look;
  if (mapIndex >= 0 && mapIndex < static_cast<int>(Mapsmaterials.size())) look = Mapsmaterials[static_cast<std::size_t>(mapIndex)];
  else if (mapIndex >= 0 && mapIndex < static_cast<int>(map->Maps.size())) look = map->Maps[static_cast<std::size_t>(mapIndex)].WaterMaterial;
  if (look && map->WaterGO)
    if (auto* water = map->WaterGO->GetComponentInChildren<engine::MeshRenderer>(true)) water->setSharedMaterial(look);
  if (WeatherManagement* weather = SceneInstance<WeatherManagement>::get(device())) {
    weather->isSnow = mapIndex == 0;
    weather->isSlowRain = mapIndex == 1 || mapIndex == 2;
    weather->isFastRain = mapIndex > 2;
    weather->OnlineWeatherChange();
  }
}

}  // namespace game
