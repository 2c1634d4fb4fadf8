#pragma once
// A sound: a name and a length in seconds, and the samples once someone has synthesised
// them (the desktop client does at start-up). Headless a clip is only its name and length.
// A clip without samples plays the client's sound of its name (client/SoundBank.h lists
// them: guns near and far, splash, explosion, hits, thunder, click, and the loops).
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, float lengthSeconds);
  static std::shared_ptr<AudioClip> Create(std::string name, float lengthSeconds) {
    return std::make_shared<AudioClip>(std::move(name), lengthSeconds);
  }

  const std::string& name() const { return name_; }
  float length() const { return length_; }

  // Interleaved samples in -1..1; the length follows from their count.
  void SetSamples(std::vector<float> samples, int frequency, int channels = 1);
  const std::vector<float>& samples() const { return samples_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  bool hasSamples() const { return !samples_.empty(); }

 private:
  std::string name_;
  float length_ = 0.0f;
  std::vector<float> samples_;
  int frequency_ = 44100;
  int channels_ = 1;
};

}  // namespace engine
