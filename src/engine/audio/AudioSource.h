#pragma once
// A sound source on an object: what it plays, how loud, whether it loops, and how it fades
// with the listener's distance.
//
// Playback is kept by game time: a clip started at t plays until t + length / pitch unless
// it loops, so `isPlaying` expires by itself on a headless device. The desktop client mixes
// what is playing from the same numbers. Disabling the source (or its object) stops it;
// enabling it again plays the clip from the start when playOnAwake is set.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

// How a source fades between minDistance and maxDistance: as minDistance / d (a point
// source in open air), or in a straight line down to silence at maxDistance.
enum class AudioRolloffMode { Logarithmic, Linear };

class AudioSource final : public Component {
 public:
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1.0f;
    double startTime = 0.0;
    std::uint64_t id = 0;  // increases with every one-shot of this source
  };

  float volume = 1.0f;       // 0..1
  float pitch = 1.0f;        // playback speed; 0 holds the sound where it is
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  float spatialBlend = 0.0f;  // 0: heard the same everywhere, 1: fully by distance
  float minDistance = 1.0f;   // full volume up to here
  float maxDistance = 500.0f; // silent beyond here
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A different clip stops what is playing.
  void setClip(std::shared_ptr<AudioClip> clip);

  // Plays the clip from its start (again, if it was playing).
  void Play();
  void Stop();
  bool isPlaying() const;
  // Seconds into the clip (wrapped for a loop); 0 when not playing.
  float time() const;
  // Identifies the current playback: bumped by every Play.
  std::uint64_t playId() const { return playId_; }
  double playStartTime() const { return startTime_; }

  // Plays a clip over whatever plays already, without touching `clip`.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  // One-shots still sounding.
  const std::vector<OneShot>& oneShots() const;

  // Loudness heard at `listener`, 0..1: volume times the distance falloff blended in by
  // spatialBlend. The falloff is 1 up to minDistance and 0 beyond maxDistance; between them
  // it is minDistance / d (Logarithmic) or falls in a straight line from 1 to 0 (Linear).
  float GainAt(Vector3 listener) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  double now() const;
  bool clipRunning(const AudioClip* c, double start, float rate, bool looping) const;

  std::shared_ptr<AudioClip> clip_;
  bool playing_ = false;
  double startTime_ = 0.0;
  std::uint64_t playId_ = 0;
  mutable std::vector<OneShot> oneShots_;
  std::uint64_t nextOneShotId_ = 1;
};

}  // namespace engine
