#pragma once
// The speakers: an SDL2 audio device fed from the main loop. Each frame the mixer fills up
// what the device has queued to a short lead (about four frames), so sound follows the game
// with little delay and the loop never waits for the device. Without a sound device (or
// with SDL_AUDIODRIVER=dummy) the game runs silent; the log says so once.
#include <cstdint>
#include <memory>
#include <vector>

#include "client/Mixer.h"
#include "client/SoundBank.h"

namespace engine {
class AudioSource;
class Device;
}  // namespace engine

namespace client {

class AudioOutput {
 public:
  // Synthesises the sounds and opens the default device; `device` is for the log.
  explicit AudioOutput(engine::Device& device);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  void pump(engine::Device& device, const std::vector<engine::AudioSource*>& sources);
  bool silent() const { return output_ == 0; }
  const SoundBank& sounds() const { return bank_; }

 private:
  SoundBank bank_;
  Mixer mixer_{bank_};
  std::uint32_t output_ = 0;  // SDL's device id; 0 for none
  bool subsystem_ = false;
  std::vector<float> buffer_;
};

}  // namespace client
