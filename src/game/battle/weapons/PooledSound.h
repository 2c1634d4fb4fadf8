#pragma once
// A one-shot positional sound object from a pool: put at a point, it plays its clip (or the
// one it is given) once and goes back to its pool when the clip is over. The battle plays
// its explosion, splash and gun sounds this way instead of making an object per sound.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace game {

class PooledSound final : public engine::Component {
 public:
  // Plays `clip`, or the source's own clip when null, at `point`.
  void PlayAt(engine::Vector3 point, std::shared_ptr<engine::AudioClip> clip);

 private:
  engine::Co release(float after);
};

// The idle and playing sound objects of a few templates, kept under a holder. At most
// kVoices of one template play at once: past that the one that started first is cut short
// (forty splashes at once are heard as one roar, and the pool stops growing).
class SoundPool {
 public:
  static constexpr std::size_t kVoices = 24;

  // A free object of the template (made while fewer than kVoices exist, else the oldest
  // playing one), or null for an unknown template.
  PooledSound* take(engine::Device& device, std::string_view templateName, engine::Transform* holder);
  std::size_t size() const { return objects_.size(); }

 private:
  struct Entry {
    std::string templateName;
    engine::Ref<engine::GameObject> object;
    std::uint64_t takenAt = 0;  // the order in which the objects were last handed out
  };
  std::vector<Entry> objects_;
  std::uint64_t taken_ = 0;
};

}  // namespace game
