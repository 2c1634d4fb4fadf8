#pragma once
// One-off positional sounds of the battle: a random clip of the named list, played once at a
// world point from a pooled sound object.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "game/battle/weapons/PooledSound.h"

namespace game {

class AudioController final : public engine::Component {
 public:
  using Clips = std::vector<std::shared_ptr<engine::AudioClip>>;

  std::string AudioEmiter = "SoundObject";  // template of the one-shot sound object
  Clips EnemyGuns, LongRangeGuns, ShortRangeGuns, ShipHits, ShipDestroyed;

  void PlayEnemyGun(engine::Vector3 pos) { play(EnemyGuns, pos); }
  void PlayLongRangeGun(engine::Vector3 pos) { play(LongRangeGuns, pos); }
  void PlayShortRangeGun(engine::Vector3 pos) { play(ShortRangeGuns, pos); }
  void PlayShipHit(engine::Vector3 pos) { play(ShipHits, pos); }
  void PlayShipDestroyed(engine::Vector3 pos) { play(ShipDestroyed, pos); }

 private:
  void play(const Clips& clips, engine::Vector3 pos);
  SoundPool pool_;
};

}  // namespace game
