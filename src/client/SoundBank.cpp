/*
 * Synthesises the sounds as mono float samples while a SoundBank is constructed. Each recipe adds
 * up sines and filtered noise under decaying envelopes, sample by sample, and scales the result to
 * a set peak. The recipes stored as loops also fold their tail over their start before that
 * scaling. The constructor files the results and some resampled variants under names, which find
 * and clip then look up.
 */
#include "client/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace client {
namespace {

constexpr float kRate = static_cast<float>(SoundBank::kFrequency);
constexpr float kTwoPi = 6.2831853f;

// A small generator of its own: the sounds are the same on every start.
class Noise {
 public:
  // A xorshift state of 0 would stay 0 for good. The multiplier is odd, so just one 32-bit seed
  // leads there, and it is none of the small ones used here.
  explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  // Takes the low 24 bits, which a float holds exactly: 0 gives -1, 0x800000 gives 0, and the top
  // value falls just short of 1.
  float white() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ & 0xffffffu) / static_cast<float>(0x800000) - 1.0f;
  }
  // From 0 to just under 1. It advances the same state as white, so adding, dropping or reordering
  // draws changes all the noise that follows.
  float uniform() { return (white() + 1.0f) * 0.5f; }

 private:
  std::uint32_t state_;
};

// One-pole filters: cheap, and enough for noise shaped into surf and booms.
struct LowPass {
  float y = 0;
  // The factor a stays between 0 and 1 for any cutoff from 0 up, so the cutoff may sweep from
  // sample to sample without the filter blowing up. y carries the past, so each signal needs its
  // own filter, stepped once per sample in order.
  float step(float x, float cutoffHz) {
    float a = 1.0f - std::exp(-kTwoPi * cutoffHz / kRate);
    y += a * (x - y);
    return y;
  }
};
struct HighPass {
  LowPass low;
  float step(float x, float cutoffHz) { return x - low.step(x, cutoffHz); }
};

// A resonant band-pass (biquad), for wood and drops.
struct BandPass {
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  // Coefficients are worked out on each call so that the centre can move. A larger q rings longer
  // in a narrower band, and the gain at the centre is 1. The history must shift in this order, x2
  // before x1 and y2 before y1, or the older value is lost.
  float step(float x, float centreHz, float q) {
    float w = kTwoPi * centreHz / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    float b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

std::size_t count(float seconds) { return static_cast<std::size_t>(seconds * kRate); }
float timeOf(std::size_t i) { return static_cast<float>(i) / kRate; }
// A straight ramp from 0 to 1 that keeps a sound from starting with a click; seconds must be above
// 0.
float attack(float t, float seconds) { return std::min(t / seconds, 1.0f); }

void normalize(std::vector<float>& s, float peak) {
  float top = 0;
  for (float v : s) top = std::max(top, std::fabs(v));
  // Silence is left as it is, as there is no peak to divide by.
  if (top > 0)
    for (float& v : s) v *= peak / top;
}

// Folds the last `fade` seconds over the start, so that the end runs into the beginning.
std::vector<float> seamless(std::vector<float> s, float fade) {
  // At most half the sound is folded, so the tail and the start never overlap.
  std::size_t f = std::min(count(fade), s.size() / 2);
  std::size_t length = s.size() - f;
  // At i = 0 the start is wholly replaced by s[length], the sample that followed the new last one,
  // so the loop joins without a jump. The squares of the two gains add up to 1, which keeps the
  // loudness of unrelated noise even across the fade.
  for (std::size_t i = 0; i < f; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(f);
    s[i] = s[i] * std::sin(t * kTwoPi / 4) + s[length + i] * std::cos(t * kTwoPi / 4);
  }
  s.resize(length);
  return s;
}

std::vector<float> cannon(bool far) {
  const float seconds = far ? 2.6f : 1.8f;
  std::vector<float> s(count(seconds));
  Noise n(far ? 7 : 3);
  LowPass blast, rumble, crackLow;
  HighPass crack;
  float phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = timeOf(i);
    float freq = 38.0f + 55.0f * std::exp(-t * 6.0f);
    // The pitch slides from 93 Hz down towards 38, so the phase is summed step by step; sin of
    // frequency times time would bend the pitch wrongly.
    phase += kTwoPi * freq / kRate;
    float boom = std::sin(phase) * std::exp(-t * (far ? 2.5f : 4.0f)) * attack(t, far ? 0.03f : 0.004f);
    float noise = n.white();
    float cutoff = (far ? 350.0f : 1400.0f) * std::exp(-t * 3.0f) + 120.0f;
    float body = blast.step(noise, cutoff) * std::exp(-t * (far ? 3.0f : 5.5f)) * attack(t, far ? 0.04f : 0.003f) * 2.2f;
    float tail = rumble.step(noise, 90.0f) * std::exp(-t * 1.6f) * 2.5f;
    // The close shot's crack is noise kept roughly between 2500 and 7000 Hz, down to about a third
    // after 18 ms. The far shot has none.
    float snap = far ? 0.0f : crackLow.step(crack.step(noise, 2500.0f), 7000.0f) * std::exp(-t * 55.0f) * 0.9f;
    s[i] = boom * 0.9f + body + tail + snap;
  }
  if (far) {
    // The shot comes back off the islands.
    std::size_t echo = count(0.38f);
    // Runs from the end backwards so that s[i - echo] is still the dry sound. Going forwards would
    // feed echoes into later echoes.
    for (std::size_t i = s.size(); i-- > echo;) s[i] += s[i - echo] * 0.28f;
  }
  normalize(s, 0.95f);
  return s;
}

std::vector<float> splash() {
  std::vector<float> s(count(1.3f));
  Noise n(11);
  BandPass hiss;
  LowPass body;
  float phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = timeOf(i);
    float noise = n.white();
    float wash = hiss.step(noise, 1400.0f + 1200.0f * std::exp(-t * 3), 0.7f) * std::exp(-t * 3.5f) * attack(t, 0.01f) * 1.6f;
    float thump = body.step(noise, 300.0f) * std::exp(-t * 9.0f) * 2.0f;
    float freq = 120.0f + 220.0f * std::exp(-t * 14.0f);
    phase += kTwoPi * freq / kRate;
    float bloop = std::sin(phase) * std::exp(-t * 12.0f) * 0.5f;
    s[i] = wash + thump + bloop;
  }
  // Drops falling back.
  for (int d = 0; d < 26; ++d) {
    // Drops start between 0.12 and 0.92 s. The three draws happen in this order, which is part of
    // what makes the sound repeatable.
    float at = 0.12f + n.uniform() * 0.8f, freq = 1500.0f + n.uniform() * 2000.0f, gain = 0.08f + 0.1f * n.uniform();
    for (std::size_t k = 0, first = count(at); k < count(0.03f) && first + k < s.size(); ++k) {
      float t = timeOf(k);
      // The t * 8 term bends each drop upwards: the pitch is freq * (1 + 16 t), so 2000 Hz ends
      // near 2960 after 30 ms.
      s[first + k] += std::sin(kTwoPi * freq * t * (1 + t * 8)) * std::exp(-t * 160.0f) * gain;
    }
  }
  normalize(s, 0.9f);
  return s;
}

// Noise, a low rumble and a boom falling from 70 towards 30 Hz. The crackle is a chance taken per
// sample, about 0.35% at the start and sinking towards 0.15%.
std::vector<float> explosion() {
  std::vector<float> s(count(2.6f));
  Noise n(13);
  LowPass blast, deep;
  float phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = timeOf(i);
    float noise = n.white();
    float body = blast.step(noise, 900.0f * std::exp(-t * 2.0f) + 100.0f) * std::exp(-t * 2.2f) * attack(t, 0.005f) * 2.5f;
    float low = deep.step(noise, 70.0f) * std::exp(-t * 1.2f) * 3.0f;
    phase += kTwoPi * (30.0f + 40.0f * std::exp(-t * 5)) / kRate;
    float boom = std::sin(phase) * std::exp(-t * 3.0f);
    // Crackle of burning timber.
    float crackle = n.uniform() > 0.9985f - 0.002f * std::exp(-t) ? n.white() * std::exp(-t * 0.8f) : 0.0f;
    s[i] = body + low + boom + crackle * 0.8f;
  }
  normalize(s, 0.95f);
  return s;
}

std::vector<float> shipHit() {
  std::vector<float> s(count(0.8f));
  Noise n(17);
  BandPass wood, thud;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = timeOf(i);
    float noise = n.white();
    float crack = wood.step(noise, 1600.0f, 2.0f) * std::exp(-t * 28.0f) * 3.0f;
    // The noise burst dies within a few hundredths of a second, and the narrow filter rings on at
    // 110 Hz as the thud.
    float body = thud.step(noise * std::exp(-t * 40.0f), 110.0f, 6.0f) * 6.0f;
    float splinter = n.uniform() > 0.997f ? n.white() * std::exp(-t * 6.0f) : 0.0f;
    s[i] = crack + body + splinter * 0.6f;
  }
  normalize(s, 0.9f);
  return s;
}

// Makes 4.4 s, of which 0.4 is folded away to leave a 4 s loop. The last creak starts at 3.2 s and
// lasts under 0.65, so it ends before the folded tail begins.
std::vector<float> rigging() {
  std::vector<float> s(count(4.4f));
  Noise n(19);
  LowPass wind;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = timeOf(i);
    s[i] = wind.step(n.white(), 380.0f) * (0.35f + 0.15f * std::sin(t * 1.7f)) * 1.5f;
  }
  // Creaks: wood rubbing on wood, a rough train of pulses through a resonance.
  const float starts[] = {0.2f, 1.3f, 2.5f, 3.2f};
  for (float at : starts) {
    float length = 0.35f + n.uniform() * 0.3f, pitch = 170.0f + n.uniform() * 140.0f;
    BandPass body;
    float phase = 0;
    for (std::size_t k = 0, first = count(at); k < count(length) && first + k < s.size(); ++k) {
      float t = timeOf(k), x = t / length;
      // This phase counts cycles, not radians: its fraction is the place within a cycle, and the
      // pulse is on for the first 8%.
      phase += (pitch * (1.0f + 0.25f * std::sin(x * 9.0f)) * (1 + 0.05f * n.white())) / kRate;
      float pulse = phase - std::floor(phase) < 0.08f ? 1.0f : 0.0f;
      float bell = std::sin(x * kTwoPi / 2);
      s[first + k] += body.step(pulse, 900.0f, 3.0f) * bell * 1.8f;
    }
  }
  // Folding comes before normalize because the overlap can change the peak.
  s = seamless(std::move(s), 0.4f);
  normalize(s, 0.8f);
  return s;
}

std::vector<float> sea() {
  // Seconds of the loop; the swell's rates fit whole cycles into it.
  const float seconds = 6.0f;
  // The extra half second is what seamless folds away, leaving exactly 6 s.
  std::vector<float> s(count(seconds + 0.5f));
  Noise n(23);
  LowPass surf, brown;
  HighPass rumble;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = timeOf(i);
    // One and three cycles fit into 6 s, so the folded tail meets the start at the same point of
    // the swell. The sum stays between 0.1 and 1, so the surf never falls silent.
    float swell = 0.55f + 0.3f * std::sin(kTwoPi * t / 6.0f) + 0.15f * std::sin(kTwoPi * t * 3.0f / 6.0f + 1.3f);
    float walk = brown.step(n.white(), 40.0f) * 6.0f;
    float wash = surf.step(n.white(), 200.0f + 500.0f * swell);
    // The high-pass takes out the slow drift of the walk, which would use up the peak without
    // being heard.
    s[i] = rumble.step(walk + wash * 1.2f, 30.0f) * swell;
  }
  s = seamless(std::move(s), 0.5f);
  normalize(s, 0.8f);
  return s;
}

std::vector<float> rain(bool heavy) {
  std::vector<float> s(count(4.4f));
  Noise n(heavy ? 31 : 29);
  HighPass hiss;
  LowPass soften;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float noise = n.white();
    float h = hiss.step(noise, heavy ? 400.0f : 1200.0f);
    s[i] = soften.step(h, heavy ? 9000.0f : 6000.0f) * (heavy ? 0.7f : 0.3f);
  }
  // Drops on wood and water.
  const int drops = heavy ? 900 : 180;
  for (int d = 0; d < drops; ++d) {
    // Leaving out the last 20 ms means a whole drop fits, so the loop below needs no bounds check.
    std::size_t first = static_cast<std::size_t>(n.uniform() * static_cast<float>(s.size() - count(0.02f)));
    float freq = 2000.0f + n.uniform() * 3500.0f, gain = (heavy ? 0.25f : 0.35f) * (0.3f + n.uniform());
    BandPass drop;
    for (std::size_t k = 0; k < count(0.02f); ++k) {
      float t = timeOf(k);
      // Eight samples of noise strike the filter, and the rest of the drop is its ringing at freq.
      // A fresh filter per drop keeps one from colouring the next.
      s[first + k] += drop.step(k < 8 ? n.white() : 0.0f, freq, 8.0f) * gain * 6.0f * std::exp(-t * 200.0f);
    }
  }
  s = seamless(std::move(s), 0.4f);
  normalize(s, 0.8f);
  return s;
}

std::vector<float> thunder() {
  std::vector<float> s(count(5.5f));
  Noise n(37);
  LowPass rumble, mid;
  HighPass crack;
  float flutter = 1.0f;
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = timeOf(i);
    // The loudness of the rumble is redrawn every 2000 samples, between 0.5 and 1.5, which makes
    // it roll unevenly; the draw at i = 0 replaces the initial 1.
    if (i % 2000 == 0) flutter = 0.5f + n.uniform();
    float noise = n.white();
    float body = rumble.step(noise, 120.0f) * 6.0f * attack(t, 0.25f) * std::exp(-t * 0.7f) * flutter;
    float roll = mid.step(noise, 500.0f) * std::exp(-t * 2.5f) * attack(t, 0.05f) * 1.2f;
    float snap = crack.step(noise, 1500.0f) * std::exp(-t * 18.0f) * 0.8f;
    s[i] = body + roll + snap;
  }
  normalize(s, 0.95f);
  return s;
}

std::vector<float> click() {
  std::vector<float> s(count(0.06f));
  Noise n(41);
  for (std::size_t i = 0; i < s.size(); ++i) {
    float t = timeOf(i);
    // After 60 ms the tone is down to about 0.5%, so the cut at the end is not heard.
    s[i] = std::sin(kTwoPi * 1400.0f * t) * std::exp(-t * 90.0f) + n.white() * 0.15f * std::exp(-t * 300.0f);
  }
  normalize(s, 0.7f);
  return s;
}

// The same sound played faster (factor above 1: higher and shorter), so that the variants
// of a shot or a hit do not sound like one recording over and over.
std::vector<float> pitched(const std::vector<float>& s, float factor) {
  // The length is divided by the factor, which must be above 0: at 0.75, the 2.6 s explosion lasts
  // about 3.5 s.
  std::vector<float> out(static_cast<std::size_t>(static_cast<float>(s.size()) / factor));
  for (std::size_t i = 0; i < out.size(); ++i) {
    float at = static_cast<float>(i) * factor;
    auto k = static_cast<std::size_t>(at);
    // Reads between two samples in a straight line; past the last one, the neighbour counts as
    // silence.
    float next = k + 1 < s.size() ? s[k + 1] : 0.0f;
    out[i] = s[k] + (next - s[k]) * (at - static_cast<float>(k));
  }
  return out;
}

}  // namespace

SoundBank::SoundBank() {
  // These four are made once and shared by the variants below, so changing one recipe alters each
  // name built on it.
  const std::vector<float> near = cannon(false), far = cannon(true), hit = shipHit(), boom = explosion();
  sounds_.push_back({"cannon_close_1", near, false});
  sounds_.push_back({"cannon_close_2", pitched(near, 0.93f), false});
  sounds_.push_back({"cannon_close_3", pitched(near, 1.07f), false});
  sounds_.push_back({"cannon_far_1", far, false});
  sounds_.push_back({"cannon_far_2", pitched(far, 0.9f), false});
  sounds_.push_back({"enemy_gun_1", pitched(far, 1.05f), false});
  sounds_.push_back({"enemy_gun_2", pitched(far, 0.96f), false});
  sounds_.push_back({"long_range_gun", pitched(near, 0.82f), false});  // the heavy deck gun
  sounds_.push_back({"short_range_gun_1", near, false});
  sounds_.push_back({"short_range_gun_2", pitched(near, 1.12f), false});
  sounds_.push_back({"ship_hit_1", hit, false});
  sounds_.push_back({"ship_hit_2", pitched(hit, 0.88f), false});
  sounds_.push_back({"ship_destroyed", pitched(boom, 0.75f), false});
  sounds_.push_back({"explosion", boom, false});
  sounds_.push_back({"splash", splash(), false});
  sounds_.push_back({"rigging_loop", rigging(), true});
  sounds_.push_back({"sea_loop", sea(), true});
  sounds_.push_back({"rain_light", rain(false), true});
  sounds_.push_back({"rain_heavy", rain(true), true});
  sounds_.push_back({"thunder", thunder(), false});
  sounds_.push_back({"click", click(), false});
}

// Matches the exact name and returns nullptr for an unknown one. The pointer looks into sounds_,
// so it lasts only as long as the bank and that list stay as they are.
const Sound* SoundBank::find(std::string_view name) const {
  for (const Sound& s : sounds_)
    if (s.name == name) return &s;
  return nullptr;
}

// Creates a clip on each call instead of sharing one, so callers that play a sound often may want
// to keep it. An unknown name gives null.
std::shared_ptr<engine::AudioClip> SoundBank::clip(std::string_view name) const {
  const Sound* s = find(name);
  if (!s) return nullptr;
  auto clip = engine::AudioClip::Create(s->name, 0.0f);
  clip->SetSamples(s->samples, kFrequency, 1);
  return clip;
}

}  // namespace client
