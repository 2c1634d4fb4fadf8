#pragma once
// The level scene's map. Every level is sailed on the layout of the rotation's first map;
// a draw picks the look and weather (never the fourth map's, nor the sixth's on level 3).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"

namespace game {

class BattleMap;

class NewBattleMap final : public engine::Component {
 public:
  // One sea material per map index; the maps' own when the scene sets none.
  std::vector<std::shared_ptr<engine::Material>> Mapsmaterials;
  int MapsIndex = 0;

  // The draw: uniform over 0..count-1, again while it gives 3, and on level 3 while it gives 5.
  static int DrawMapIndex(engine::RandomGenerator& random, int count, int selectedLevel);

  // Builds the first map's layout with the look of map `mapIndex`.
  void CreateMap(int mapIndex);
  void Start() override;
};

}  // namespace game
