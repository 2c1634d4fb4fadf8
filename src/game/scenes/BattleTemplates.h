#pragma once
// The templates the battle scene and its pools make objects from: the long-range ball, the
// harpoon, the broadside ball, the fire left on a hull, the sound objects, the explosion of
// a ship with its wreck parts and debris, and the gold pop-up.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Device.h"

namespace game {

// The battle's named clips (the desktop client synthesises their samples), one set per device.
struct BattleClips {
  std::vector<std::shared_ptr<engine::AudioClip>> cannonClose, cannonFar, enemyGuns, longRangeGuns, shortRangeGuns,
      shipHits, shipDestroyed;
  std::shared_ptr<engine::AudioClip> explosion, splash;

  static const BattleClips& of(engine::Device& device);
};

void registerBattleTemplates(engine::Device& device);

}  // namespace game
