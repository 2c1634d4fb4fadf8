#pragma once
// A short effect that picks its sound: at its first frame its sound source gets one of the
// alternative clips, chosen uniformly at random, and plays it.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace game {

class ParticlePlayRandomSound final : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> Clips;

  void Start() override;
};

}  // namespace game
