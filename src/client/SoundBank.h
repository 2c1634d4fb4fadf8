#pragma once
// The game's sounds, synthesised at start-up as mono sample buffers at 44.1 kHz. Game code
// names them through its AudioClips: a clip without samples of its own plays the sound of
// its name from here. The names (numbered ones are variants of one sound):
//   "cannon_close_1..3", "short_range_gun_1..2", "long_range_gun"   guns close by
//   "cannon_far_1..2", "enemy_gun_1..2"   guns across the water
//   "splash", "explosion", "ship_hit_1..2", "ship_destroyed"
//   "rigging_loop", "sea_loop", "rain_light", "rain_heavy"   seamless loops
//   "thunder", "click"            a thunderclap, a menu button
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
}

namespace client {

struct Sound {
  std::string name;
  std::vector<float> samples;  // mono, -1..1
  bool loop = false;           // made to repeat without a seam
};

class SoundBank {
 public:
  static constexpr int kFrequency = 44100;

  // Makes every sound (a fraction of a second).
  SoundBank();

  const Sound* find(std::string_view name) const;
  const std::vector<Sound>& sounds() const { return sounds_; }
  // An engine clip of the sound, with its samples and true length; null for a name not here.
  std::shared_ptr<engine::AudioClip> clip(std::string_view name) const;

 private:
  std::vector<Sound> sounds_;
};

}  // namespace client
