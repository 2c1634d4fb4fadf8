/*
 * Sets the volume from the object's height in an endless coroutine.
 */
#include "game/ambience/OceanSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace game {

// At height 50 this is (1 - 0.5) x 0.1 = 0.05; below sea level it rises above 0.1.
float OceanSound::VolumeAt(float height) { return engine::Mathf::Clamp01((1.0f - height * 0.01f) * 0.1f); }

void OceanSound::OnEnable() { StartCoroutine(follow()); }

engine::Co OceanSound::follow() {
  for (;;) {
    if (auto* source = GetComponent<engine::AudioSource>()) source->volume = VolumeAt(transform().position().y);
    co_await engine::waitSeconds(kInterval);
  }
}

}  // namespace game
