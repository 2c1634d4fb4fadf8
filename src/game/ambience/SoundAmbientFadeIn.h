#pragma once
// Fades in every sound source on its object when the scene starts: at the first frame each
// source's volume is remembered and set to 0, then it rises in a straight line back to the
// remembered volume over 5 seconds. The fade is applied after every frame's updates, so a
// source whose volume is also set by its own component fades in as well.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
}

namespace game {

class SoundAmbientFadeIn final : public engine::Component {
 public:
  static constexpr float kRate = 0.2f;  // of the full volume per second

  void Start() override;
  void LateUpdate() override;
  bool fading() const { return s_ < 1.0f; }

 private:
  struct Faded {
    engine::Ref<engine::AudioSource> source;
    float volume = 0.0f;
  };
  std::vector<Faded> sources_;
  float s_ = 0.0f;
};

}  // namespace game
