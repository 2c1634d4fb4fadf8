/*
 * Keeps playback as start times, not a running position: whether a clip still sounds, and how far
 * in it is, is worked out from the game clock when asked. Play and PlayOneShot stamp the time;
 * clipRunning decides expiry for both. playing_ therefore stays true after a clip runs out, until
 * Stop.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Device.h"
#include "engine/core/Transform.h"

namespace engine {

double AudioSource::now() const { return device().time().time; }

bool AudioSource::clipRunning(const AudioClip* c, double start, float rate, bool looping) const {
  if (!c) return false;
  // At a pitch above zero, a 2 s clip at pitch 2 runs out 1 s after its start.
  if (looping || rate <= 0.0f) return true;
  return (now() - start) * rate < c->length();
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::Play() {
  // A switched-off source stays silent, as a disabled speaker would.
  if (!clip_ || !isActiveAndEnabled()) return;
  playing_ = true;
  startTime_ = now();
  ++playId_;
}

void AudioSource::Stop() { playing_ = false; }

bool AudioSource::isPlaying() const { return playing_ && clipRunning(clip_.get(), startTime_, pitch, loop); }

float AudioSource::time() const {
  if (!isPlaying()) return 0.0f;
  auto t = static_cast<float>((now() - startTime_) * std::max(pitch, 0.0f));
  float length = clip_->length();
  // The length check keeps fmod from dividing by zero, which would give NaN.
  return loop && length > 0.0f ? std::fmod(t, length) : t;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip || !isActiveAndEnabled()) return;
  oneShots();  // drop the finished ones first, so the list stays short
  oneShots_.push_back({std::move(clip), volumeScale, now(), nextOneShotId_++});
}

const std::vector<AudioSource::OneShot>& AudioSource::oneShots() const {
  // Passes false for looping, so a looping source does not keep its one-shots forever; they follow
  // its current pitch.
  std::erase_if(oneShots_, [this](const OneShot& s) { return !clipRunning(s.clip.get(), s.startTime, pitch, false); });
  return oneShots_;
}

float AudioSource::GainAt(Vector3 listener) const {
  if (mute) return 0.0f;
  float d = Vector3::Distance(transform().position(), listener);
  float falloff = 1.0f;
  if (d > maxDistance)
    falloff = 0.0f;
  else if (d > minDistance)
    falloff = rolloffMode == AudioRolloffMode::Linear ? (maxDistance - d) / (maxDistance - minDistance) : minDistance / d;
  float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  // With blend 0.5 and falloff 0.2, volume is scaled by 0.5 + 0.1 = 0.6.
  return std::clamp(volume, 0.0f, 1.0f) * (1.0f - blend + blend * falloff);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
  oneShots_.clear();
}

}  // namespace engine
