/*
 * Plays sound by queueing samples to SDL rather than through a callback, so mixing runs on
 * whichever thread calls pump. The constructor can give up at three points, each leaving output_
 * at 0, and pump then does nothing. subsystem_ is kept apart from output_ because SDL's audio may
 * be up without an open device, and the destructor must still shut it down.
 */
#include "client/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "client/ProcessLifetimeAllocations.h"
#include "engine/core/Device.h"

namespace client {
namespace {

constexpr int kFrequency = 44100;
// 44100 * 4 / 60 = 2940 sample frames; buffer_ is sized for this, the largest top-up.
constexpr int kLeadFrames = kFrequency * 4 / 60;  // four frames of the game ahead
constexpr int kBytesPerFrame = static_cast<int>(sizeof(float)) * Mixer::kChannels;

}  // namespace

AudioOutput::AudioOutput(engine::Device& device) {
  ProcessLifetimeAllocations lifetime;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    device.log().info("no sound: {}; the game plays silent", SDL_GetError());
    return;
  }
  subsystem_ = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  if (driver && std::strcmp(driver, "dummy") == 0) {
    device.log().info("no sound: the dummy audio driver; the game plays silent");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kFrequency;
  want.format = AUDIO_F32SYS;
  want.channels = Mixer::kChannels;
  want.samples = 1024;
  SDL_AudioSpec have{};
  output_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
  if (output_ == 0) {
    device.log().info("no sound device: {}; the game plays silent", SDL_GetError());
    return;
  }
  buffer_.resize(static_cast<std::size_t>(kLeadFrames) * Mixer::kChannels);
  // SDL opens a device paused; until this call the queue would not drain.
  SDL_PauseAudioDevice(output_, 0);
}

AudioOutput::~AudioOutput() {
  if (output_) SDL_CloseAudioDevice(output_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::pump(engine::Device& device, const std::vector<engine::AudioSource*>& sources) {
  if (!output_) return;
  int queued = static_cast<int>(SDL_GetQueuedAudioSize(output_)) / kBytesPerFrame;
  // With 2000 frames still queued, 940 are mixed; a queue longer than the lead gives 0, not a
  // negative count.
  int frames = std::clamp(kLeadFrames - queued, 0, kLeadFrames);
  if (frames == 0) return;
  mixer_.mix(device, sources, buffer_.data(), frames);
  SDL_QueueAudio(output_, buffer_.data(), static_cast<Uint32>(frames * kBytesPerFrame));
}

}  // namespace client
