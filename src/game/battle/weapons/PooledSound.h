#pragma once
// A one-shot positional sound object from a pool: put at a point, it plays its clip (or the
// one it is given) once and goes back to its pool when the clip is over. The battle plays
// its explosion, splash and gun sounds this way instead of making an object per sound.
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

// The idle and playing sound objects of a few templates, kept under a holder.
class SoundPool {
 public:
  // A free object of the template (made when all are playing), or null for an unknown one.
  PooledSound* take(engine::Device& device, std::string_view templateName, engine::Transform* holder);
  std::size_t size() const { return objects_.size(); }

 private:
  struct Entry {
    std::string templateName;
    engine::Ref<engine::GameObject> object;
  };
  std::vector<Entry> objects_;
};

}  // namespace game
