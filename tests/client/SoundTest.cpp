// The synthesised sounds and the mixer: what plays, how loud for the listener, looping,
// ending and fading.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestScene.h"
#include "client/Mixer.h"
#include "client/SoundBank.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace clienttest {
namespace {

float rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// Made once for the whole suite: the synthesis takes a moment under the sanitizers.
const client::SoundBank& bank() {
  static const client::SoundBank sounds;
  return sounds;
}

TEST(SoundBankTest, EverySoundIsAudibleAndInRange) {
  ASSERT_FALSE(bank().sounds().empty());
  for (const client::Sound& s : bank().sounds()) {
    EXPECT_GT(rms(s.samples), 0.02f) << s.name;
    // The fatal check ends the test at the first sample out of range, where EXPECT would report
    // each one.
    for (float v : s.samples) ASSERT_LE(std::fabs(v), 1.0f) << s.name;
  }
  EXPECT_EQ(bank().find("trumpet"), nullptr);
}

TEST(SoundBankTest, LoopsRunIntoTheirOwnStartWithoutAJump) {
  for (const client::Sound& s : bank().sounds()) {
    if (!s.loop) continue;
    // When a loop repeats, its last sample is followed by its first, so this difference is the
    // step heard at the seam.
    float seam = std::fabs(s.samples.back() - s.samples.front());
    // A step no bigger than the sound moves from one sample to the next anywhere else.
    float largest = 0;
    for (std::size_t i = 1; i < s.samples.size(); ++i) largest = std::max(largest, std::fabs(s.samples[i] - s.samples[i - 1]));
    EXPECT_LE(seam, largest) << s.name;
  }
}

TEST(SoundBankTest, AClipFromTheBankCarriesItsSamplesAndTrueLength) {
  auto clip = bank().clip("click");
  ASSERT_TRUE(clip);
  EXPECT_TRUE(clip->hasSamples());
  EXPECT_NEAR(clip->length(), static_cast<float>(bank().find("click")->samples.size()) / 44100.0f, 1e-6f);
}

class MixerTest : public ::testing::Test {
 protected:
  static constexpr int kFrames = 1024;
  // Members are built in the order they are declared: the scope and the camera need the device,
  // and the mixer comes after them.
  engine::Device device{{.name = "mixer", .logLevel = "off"}};
  engine::Device::Scope scope{device};
  engine::Camera& listener = addCamera(device, {0, 0, 0}, {0, 0, 0});
  client::Mixer mixer{bank()};
  std::vector<engine::AudioSource*> sources;
  // Left and right samples alternate: frame f lies at out[2 * f] and out[2 * f + 1].
  std::vector<float> out = std::vector<float>(kFrames * 2);

  // A clip of one level throughout, so that the mix's level is its loudness.
  static std::shared_ptr<engine::AudioClip> steady(float seconds, float level = 0.5f) {
    auto clip = engine::AudioClip::Create("steady", seconds);
    clip->SetSamples(std::vector<float>(static_cast<std::size_t>(seconds * 44100), level), 44100);
    return clip;
  }
  engine::AudioSource& source(engine::Vector3 at, std::shared_ptr<engine::AudioClip> clip) {
    auto& o = device.scene().CreateGameObject("Speaker");
    o.transform().setPosition(at);
    auto& s = o.AddComponent<engine::AudioSource>();
    // Without this a source could start by itself; here a test decides with Play() when it sounds.
    s.playOnAwake = false;
    s.setClip(std::move(clip));
    // The list holds plain pointers to components of scene objects, so a source must leave it
    // before the next mix once its object is destroyed.
    sources.push_back(&s);
    return s;
  }
  // The level of both sides once loudness changes have ramped: the second of two mixes.
  float settledLevel() {
    // The first mix takes up the ramp and is overwritten by the second. Index kFrames is 1024, the
    // left side of frame 512, so the level is read half way through the second buffer.
    mixer.mix(device, sources, out.data(), kFrames);
    mixer.mix(device, sources, out.data(), kFrames);
    return (std::fabs(out[kFrames]) + std::fabs(out[kFrames + 1])) * 0.5f;
  }
};

TEST_F(MixerTest, LoudnessFollowsVolumeDistanceAndTheListener) {
  // Each expected level is the clip's 0.5 times the gains. Linear at 60 gives (110 - 60) / (110 -
  // 10) = 0.5, so 0.25; logarithmic at 40 gives 10 / 40 = 0.25, so 0.125; a distance of 120 lies
  // past the maximum of 110 and gives 0.
  struct Case {
    const char* name;
    engine::AudioRolloffMode mode;
    float distance;
    float volume;
    float master;
    float expected;
  } cases[] = {
      {"near, full volume", engine::AudioRolloffMode::Linear, 5, 1, 1, 0.5f},
      {"half way, linear", engine::AudioRolloffMode::Linear, 60, 1, 1, 0.25f},
      {"four times min, logarithmic", engine::AudioRolloffMode::Logarithmic, 40, 1, 1, 0.125f},
      {"beyond max", engine::AudioRolloffMode::Linear, 120, 1, 1, 0.0f},
      {"quiet source", engine::AudioRolloffMode::Linear, 5, 0.2f, 1, 0.1f},
      {"master volume", engine::AudioRolloffMode::Linear, 5, 1, 0.5f, 0.25f},
  };
  for (const Case& c : cases) {
    // Drops the pointer to the source that the previous case destroyed.
    sources.clear();
    auto& s = source({0, 0, c.distance}, steady(1.0f));
    s.spatialBlend = 1;
    s.minDistance = 10;
    s.maxDistance = 110;
    s.rolloffMode = c.mode;
    s.volume = c.volume;
    s.loop = true;
    // This volume belongs to the device, not to the source, so each case sets it anew.
    engine::AudioListener::of(device).volume = c.master;
    s.Play();
    EXPECT_NEAR(settledLevel(), c.expected, 0.01f) << c.name;
    s.Stop();
    device.scene().Destroy(s.gameObject());
    device.step();
  }
}

TEST_F(MixerTest, ASoundToTheRightIsHeardMoreOnTheRight) {
  auto& s = source({20, 0, 0}, steady(1.0f));
  s.spatialBlend = 1;
  // The source is 20 away, well inside the minimum distance, so distance takes nothing off and the
  // difference between the sides comes from direction alone.
  s.minDistance = 100;
  s.loop = true;
  s.Play();
  settledLevel();
  EXPECT_GT(out[kFrames + 1], out[kFrames] * 2) << "right " << out[kFrames + 1] << ", left " << out[kFrames];
}

TEST_F(MixerTest, AClipPlaysOnceUnlessItLoopsAndStopsWhenStopped) {
  auto& once = source({0, 0, 0}, steady(0.01f));  // 441 samples
  once.Play();
  // The clip ends at frame 441 of this buffer, so frame 200 still sounds and frame 600 must be
  // exactly silent.
  mixer.mix(device, sources, out.data(), kFrames);
  EXPECT_GT(std::fabs(out[2 * 200]), 0.0f) << "sounding at the start";
  EXPECT_EQ(out[2 * 600], 0.0f) << "over after its length";
  mixer.mix(device, sources, out.data(), kFrames);
  EXPECT_EQ(rms(out), 0.0f) << "and not again while the game still counts it as playing";

  auto& looped = source({0, 0, 0}, steady(0.01f));
  looped.loop = true;
  looped.Play();
  mixer.mix(device, sources, out.data(), kFrames);
  mixer.mix(device, sources, out.data(), kFrames);
  // Frame 1000 of the second mix is frame 2024 since the start: four full rounds of 441 and 260
  // frames into the fifth.
  EXPECT_GT(std::fabs(out[2 * 1000]), 0.4f) << "a loop goes round";

  looped.Stop();
  mixer.mix(device, sources, out.data(), kFrames);
  // The first mix after Stop() carries the fade, so its last frame is quieter than its first; the
  // mix after it must be silent throughout.
  EXPECT_LT(std::fabs(out[2 * (kFrames - 1)]), std::fabs(out[0])) << "fading out, not cut";
  mixer.mix(device, sources, out.data(), kFrames);
  EXPECT_EQ(rms(out), 0.0f);
  // The device is never stepped in this test, so the game has not yet noticed that the first clip
  // ended, and its voice remains to keep it from starting again.
  EXPECT_EQ(mixer.voiceCount(), 1u) << "only the ended one-off is remembered while it counts as playing";
}

TEST_F(MixerTest, OneShotsPlayOverTheClipAndNamedClipsPlayTheBanksSound) {
  auto& speaker = source({0, 0, 0}, steady(1.0f, 0.25f));
  speaker.loop = true;
  speaker.Play();
  speaker.PlayOneShot(steady(1.0f, 0.25f), 1.0f);
  EXPECT_NEAR(settledLevel(), 0.5f, 0.01f) << "both heard at once";

  auto& gun = source({0, 0, 0}, engine::AudioClip::Create("cannon_close_1", 1.8f));
  gun.Play();
  // Silences the clip and the one-shot of this speaker, so that only the gun is left. The first
  // mix lets them fade, and the second is measured.
  speaker.gameObject().SetActive(false);
  mixer.mix(device, sources, out.data(), kFrames);
  mixer.mix(device, sources, out.data(), kFrames);
  EXPECT_GT(rms(out), 0.05f) << "a clip without samples plays the bank's sound of its name";

  auto& unknown = source({0, 0, 0}, engine::AudioClip::Create("trumpet", 1.0f));
  gun.Stop();
  unknown.Play();
  // The gun was stopped just before, so the early mixes take up its fade and only the last is
  // checked for silence.
  mixer.mix(device, sources, out.data(), kFrames);
  mixer.mix(device, sources, out.data(), kFrames);
  mixer.mix(device, sources, out.data(), kFrames);
  EXPECT_EQ(rms(out), 0.0f) << "a name the bank lacks stays silent";
}

}  // namespace
}  // namespace clienttest
