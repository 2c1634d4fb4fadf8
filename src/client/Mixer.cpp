/*
 * Adds the sounds of a list of sources into one stereo block, keeping a voice per play or one-shot
 * from block to block. mix() raises a pass number, hear() finds or makes the voice of each sound
 * still reported and stamps it with that number, and render() adds its samples while moving its
 * gains to their new targets. A voice left unstamped fades out in that same block and is then
 * erased.
 */
#include "client/Mixer.h"

#include <algorithm>
#include <cmath>

#include "client/SoundBank.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace client {
namespace {

// How far a fully spatial sound leans to its side: never all the way, as ears hear.
constexpr float kPanReach = 0.7f;

}  // namespace

Mixer::Voice* Mixer::find(std::uint64_t source, std::uint64_t play, bool oneShot) {
  for (Voice& v : voices_)
    if (v.source == source && v.play == play && v.oneShot == oneShot) return &v;
  return nullptr;
}

// The result is borrowed, not copied: from the clip, which the voice keeps alive, or from the
// bank, which must outlive the mixer. A clip's own samples win over a bank sound of the same name.
const std::vector<float>* Mixer::samplesOf(const engine::AudioClip& clip, int& channels, int& frequency, engine::Device& device) {
  if (clip.hasSamples()) {
    channels = clip.channels();
    frequency = clip.frequency();
    return &clip.samples();
  }
  if (const Sound* s = bank_.find(clip.name())) {
    channels = 1;
    frequency = SoundBank::kFrequency;
    return &s->samples;
  }
  // A clip without a sound gets no voice and is looked up again in every mix; this list holds the
  // warning to one per name.
  if (std::find(missing_.begin(), missing_.end(), clip.name()) == missing_.end()) {
    device.log().warn("the sound \"{}\" has no samples and is not one the game makes: it stays silent", clip.name());
    missing_.push_back(clip.name());
  }
  return nullptr;
}

void Mixer::hear(engine::Device& device, const engine::AudioSource& source, const std::shared_ptr<engine::AudioClip>& clip, std::uint64_t play,
                 bool oneShot, bool loop, double startedAt, float gain) {
  Voice* v = find(source.instanceId(), play, oneShot);
  if (!v) {
    int channels = 1, frequency = SoundBank::kFrequency;
    const std::vector<float>* samples = samplesOf(*clip, channels, frequency, device);
    if (!samples || samples->empty()) return;
    Voice fresh;
    fresh.source = source.instanceId();
    fresh.play = play;
    fresh.oneShot = oneShot;
    fresh.clip = clip;
    fresh.samples = samples;
    fresh.channels = channels;
    fresh.frequency = frequency;
    // Started between two mixes (or before the sound came up): begin where the clock is.
    double into = std::max(0.0, device.time().time - startedAt) * std::max(source.pitch, 0.0f);
    double frames = static_cast<double>(samples->size() / static_cast<std::size_t>(channels));
    // A 22050 Hz clip started 0.5 s ago at pitch 2 is 1 s in, so the cursor begins at 22050. A
    // one-shot whose end has already passed starts beyond its last frame, and render() ends it
    // without a sound.
    fresh.cursor = into * frequency;
    if (loop) fresh.cursor = std::fmod(fresh.cursor, frames);
    voices_.push_back(fresh);
    v = &voices_.back();
  }
  v->seen = pass_;
  v->loop = loop;
  // A 22050 Hz clip at pitch 1 moves half a frame per output frame at 44100 Hz. A negative pitch
  // counts as 0 and holds the cursor still.
  v->step = std::max(source.pitch, 0.0f) * static_cast<double>(v->frequency) / frequency_;

  // Loudness and side.
  engine::Vector3 listener{listenerX_, listenerY_, listenerZ_};
  float pan = 0;
  float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
  engine::Vector3 to = source.transform().position() - listener;
  if (blend > 0 && to.sqrMagnitude() > 1e-6f)
    pan = blend * kPanReach * engine::Vector3::Dot(to.normalized(), {rightX_, rightY_, rightZ_});
  // Equal-power panning: the squares of both gains add up to the same sum at every angle. With a
  // gain of 1, the centre gives 1 on each side, and a pan of 0.7 gives about 0.33 left and 1.38
  // right.
  float angle = (pan + 1) * 0.25f * 3.14159265f;
  v->targetLeft = gain * std::cos(angle) * 1.41421356f;
  v->targetRight = gain * std::sin(angle) * 1.41421356f;
}

void Mixer::mix(engine::Device& device, const std::vector<engine::AudioSource*>& sources, float* out, int frames) {
  ++pass_;
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kChannels, 0.0f);
  engine::Vector3 listener = engine::AudioListener::position(device);
  listenerX_ = listener.x, listenerY_ = listener.y, listenerZ_ = listener.z;
  engine::Vector3 right = engine::Vector3::right();
  if (engine::Camera* camera = engine::Camera::main(device)) right = camera->transform().right();
  rightX_ = right.x, rightY_ = right.y, rightZ_ = right.z;
  const float master = std::clamp(engine::AudioListener::of(device).volume, 0.0f, 1.0f);

  for (const engine::AudioSource* s : sources) {
    if (!s->isActiveAndEnabled()) continue;
    float gain = s->GainAt(listener) * master;
    if (s->isPlaying() && s->clip())
      hear(device, *s, s->clip(), s->playId(), false, s->loop, s->playStartTime(), gain);
    for (const engine::AudioSource::OneShot& shot : s->oneShots())
      if (shot.clip) hear(device, *s, shot.clip, shot.id, true, false, shot.startTime, gain * std::max(shot.volumeScale, 0.0f));
  }

  for (Voice& v : voices_) {
    if (v.seen != pass_) v.targetLeft = v.targetRight = 0;  // stopped: fade out over this mix
    render(v, out, frames);
  }
  // Erased by stamp, not for having ended: a finished voice stays while its source still reports
  // the play, or hear() would make it anew.
  std::erase_if(voices_, [this](const Voice& v) { return v.seen != pass_; });
  for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::render(Voice& v, float* out, int frames) {
  if (v.ended || frames <= 0) {
    v.left = v.targetLeft, v.right = v.targetRight;
    return;
  }
  const std::vector<float>& s = *v.samples;
  const auto channels = static_cast<std::size_t>(v.channels);
  const std::size_t length = s.size() / channels;
  const float dl = (v.targetLeft - v.left) / static_cast<float>(frames);
  const float dr = (v.targetRight - v.right) / static_cast<float>(frames);
  float gl = v.left, gr = v.right;
  for (int i = 0; i < frames; ++i, gl += dl, gr += dr) {
    if (v.cursor >= static_cast<double>(length)) {
      if (!v.loop) {
        v.ended = true;
        break;
      }
      // The remainder keeps the fraction, so the loop stays in time, and it copes with a step
      // longer than the clip.
      v.cursor = std::fmod(v.cursor, static_cast<double>(length));
    }
    auto at = static_cast<std::size_t>(v.cursor);
    float frac = static_cast<float>(v.cursor - static_cast<double>(at));
    // The last frame blends into the first when looping, otherwise into itself.
    std::size_t next = at + 1 < length ? at + 1 : (v.loop ? 0 : at);
    // Mono clips go to both sides; stereo ones keep theirs.
    float a0 = s[at * channels], a1 = s[next * channels];
    float b0 = channels > 1 ? s[at * channels + 1] : a0, b1 = channels > 1 ? s[next * channels + 1] : a1;
    out[2 * i] += (a0 + (a1 - a0) * frac) * gl;
    out[2 * i + 1] += (b0 + (b1 - b0) * frac) * gr;
    v.cursor += v.step;
  }
  // Set outright, because the added steps gather rounding error and a clip may end before the
  // block does.
  v.left = v.targetLeft;
  v.right = v.targetRight;
}

}  // namespace client
