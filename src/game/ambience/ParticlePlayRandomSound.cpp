/*
 * Plays one randomly drawn clip through the source on its own object.
 */
#include "game/ambience/ParticlePlayRandomSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

namespace game {

void ParticlePlayRandomSound::Start() {
  auto* source = GetComponent<engine::AudioSource>();
  // An empty list has no index to draw.
  if (!source || Clips.empty()) return;
  source->setClip(Clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(Clips.size())))]);
  source->Play();
}

}  // namespace game
