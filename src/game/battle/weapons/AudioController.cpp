/*
 * Picks a clip at random and hands it to a pooled sound; an empty list or no sound from the pool
 * means silence.
 */
#include "game/battle/weapons/AudioController.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

namespace game {

void AudioController::play(const Clips& clips, engine::Vector3 pos) {
  if (clips.empty()) return;
  const auto& clip = clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
  if (PooledSound* s = pool_.take(device(), AudioEmiter, &transform())) s->PlayAt(pos, clip);
}

}  // namespace game
