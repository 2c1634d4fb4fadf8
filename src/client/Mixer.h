#pragma once
// Mixes what a device's sound sources play into stereo samples: every playing source's clip
// (from the start of its play, looping when it loops) and every one-shot still sounding,
// each at the loudness the source gives for the listener (its volume and distance falloff,
// and the listener's master volume), leaning to the side it is heard from as far as it is
// spatial, at its pitch.
//
// A clip without samples of its own plays the bank's sound of its name; one the bank lacks
// stays silent (said once in the log). Changes of loudness ramp over one mix, and a sound
// that stops fades out over it, so nothing clicks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Device;
}  // namespace engine

namespace client {

class SoundBank;

class Mixer {
 public:
  static constexpr int kChannels = 2;

  explicit Mixer(const SoundBank& bank, int outputFrequency = 44100) : bank_(bank), frequency_(outputFrequency) {}

  // Writes `frames` interleaved stereo frames of what `sources` play now into `out`.
  void mix(engine::Device& device, const std::vector<engine::AudioSource*>& sources, float* out, int frames);
  std::size_t voiceCount() const { return voices_.size(); }

 private:
  struct Voice {
    std::uint64_t source = 0;  // instance id
    std::uint64_t play = 0;    // play id, or one-shot id
    bool oneShot = false;
    std::shared_ptr<const engine::AudioClip> clip;  // keeps the samples alive while they fade
    const std::vector<float>* samples = nullptr;
    int channels = 1;
    int frequency = 44100;  // of the clip
    double step = 1;    // clip frames per output frame
    double cursor = 0;  // in clip frames
    bool loop = false;
    bool ended = false;
    float left = 0, right = 0;              // gains reached at the end of the last mix
    float targetLeft = 0, targetRight = 0;  // for this mix
    std::uint64_t seen = 0;
  };

  Voice* find(std::uint64_t source, std::uint64_t play, bool oneShot);
  const std::vector<float>* samplesOf(const engine::AudioClip& clip, int& channels, int& frequency, engine::Device& device);
  void hear(engine::Device& device, const engine::AudioSource& source, const std::shared_ptr<engine::AudioClip>& clip, std::uint64_t play,
            bool oneShot, bool loop, double startedAt, float gain);
  void render(Voice& v, float* out, int frames);

  const SoundBank& bank_;
  int frequency_;
  std::vector<Voice> voices_;
  std::vector<std::string> missing_;
  std::uint64_t pass_ = 0;
  // Where the listener is this mix, and which way is its right.
  float listenerX_ = 0, listenerY_ = 0, listenerZ_ = 0;
  float rightX_ = 1, rightY_ = 0, rightZ_ = 0;
};

}  // namespace client
