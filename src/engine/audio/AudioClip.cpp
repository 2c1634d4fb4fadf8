/*
 * Holds a sound's name and length; sample data, once set, replaces the length given at
 * construction.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

namespace engine {

AudioClip::AudioClip(std::string name, float lengthSeconds)
    : name_(std::move(name)), length_(std::max(lengthSeconds, 0.0f)) {}

void AudioClip::SetSamples(std::vector<float> samples, int frequency, int channels) {
  frequency_ = std::max(frequency, 1);
  channels_ = std::max(channels, 1);
  samples_ = std::move(samples);
  // Counts whole frames: 88201 stereo samples at 44100 Hz give 44100 frames, 1 second.
  length_ = static_cast<float>(samples_.size() / static_cast<std::size_t>(channels_)) / static_cast<float>(frequency_);
}

}  // namespace engine
