/*
 * Scales remembered volumes by a shared progress value, then disables itself so that it stops
 * overwriting them.
 */
#include "game/ambience/SoundAmbientFadeIn.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

void SoundAmbientFadeIn::Start() {
  for (const auto& c : gameObject().components())
    if (auto* source = dynamic_cast<engine::AudioSource*>(c.get())) {
      sources_.push_back({source, source->volume});
      source->volume = 0.0f;
    }
}

void SoundAmbientFadeIn::LateUpdate() {
  s_ += engine::Time::deltaTime() * kRate;
  // The cap makes the last frame restore the exact volume even when s_ overshoots 1.
  const float k = s_ < 1.0f ? s_ : 1.0f;
  for (const Faded& f : sources_)
    if (f.source) f.source->volume = k * f.volume;
  if (s_ >= 1.0f) setEnabled(false);  // faded in: nothing more to do
}

}  // namespace game
