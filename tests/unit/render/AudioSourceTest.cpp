// Sound sources kept by game time on a headless device: playing expires with the clip,
// loops do not, and switching a source off silences it.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  // Frames of a quarter second keep the clock exact.
  Device device{{.name = "test", .frameTime = 0.25f, .logLevel = "off"}};
  // Members are built in this order and destroyed in reverse, so the scope is in force before the
  // scene objects below are made and ends before the device does.
  Device::Scope scope{device};
  std::shared_ptr<AudioClip> cannon = AudioClip::Create("cannon", 1.0f);
  GameObject& speaker = device.scene().CreateGameObject("speaker");
  AudioSource& source = speaker.AddComponent<AudioSource>();

  // The division is cut to whole frames: 3.5 gives 14 steps, but 0.3 gives only one. Pass
  // multiples of 0.25.
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / 0.25f); ++i) device.step();
  }
};

TEST_F(AudioSourceTest, PlayingEndsWithTheClip) {
  struct Case {
    float pitch;
    float playsFor;  // seconds
  } cases[] = {{1.0f, 1.0f}, {2.0f, 0.5f}, {0.5f, 2.0f}};
  source.setClip(cannon);
  // Each case stops one frame short of the end, then takes that frame. At pitch 2 one frame of
  // 0.25 s brings the clip to 0.5 and the second ends it at 1.0; at pitch 0.5 seven frames bring
  // it to 0.875.
  for (const Case& c : cases) {
    source.pitch = c.pitch;
    source.Play();
    seconds(c.playsFor - 0.25f);
    EXPECT_TRUE(source.isPlaying()) << "pitch " << c.pitch;
    EXPECT_NEAR(source.time(), (c.playsFor - 0.25f) * c.pitch, 1e-4f);
    seconds(0.25f);
    EXPECT_FALSE(source.isPlaying()) << "pitch " << c.pitch;
  }
}

TEST_F(AudioSourceTest, LoopsPlayUntilStoppedOrSwitchedOff) {
  source.setClip(cannon);
  source.loop = true;
  source.Play();
  // Three and a half passes of a one-second clip: three wraps, then 0.5 s into the fourth.
  seconds(3.5f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.5f, 1e-4f) << "wrapped into the clip";
  source.Stop();
  EXPECT_FALSE(source.isPlaying());

  // Started again first, so that switching the object off has a sound to silence.
  source.Play();
  speaker.SetActive(false);
  EXPECT_FALSE(source.isPlaying()) << "an inactive object makes no sound";
  source.Play();
  EXPECT_FALSE(source.isPlaying()) << "nor can it be started";
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabled) {
  // Made asleep so that the clip is in place before the object wakes. playOnAwake is left
  // untouched here, so this also checks that it is on by default.
  GameObject& emitter = device.scene().CreateSleeping("explosion sound");
  AudioSource& s = emitter.AddComponent<AudioSource>();
  s.setClip(cannon);
  EXPECT_FALSE(s.isPlaying());
  device.scene().Wake(emitter);
  EXPECT_TRUE(s.isPlaying());
  // isPlaying alone could not tell a new start from a sound that carried on; a larger id can.
  std::uint64_t first = s.playId();
  emitter.SetActive(false);
  emitter.SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_GT(s.playId(), first) << "enabled again: played from the start";

  s.playOnAwake = false;
  emitter.SetActive(false);
  emitter.SetActive(true);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsSoundOverTheClipAndExpire) {
  auto splash = AudioClip::Create("splash", 0.5f);
  source.setClip(cannon);
  source.Play();
  // The same clip twice gives two entries, since each shot is kept by itself.
  source.PlayOneShot(splash, 0.5f);
  source.PlayOneShot(splash);
  EXPECT_EQ(source.oneShots().size(), 2u);
  EXPECT_EQ(source.clip(), cannon) << "a one-shot leaves the clip alone";
  // Two frames cover the whole splash but only half of the one-second cannon, so the clip must
  // still be playing.
  seconds(0.5f);
  EXPECT_TRUE(source.oneShots().empty());
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsIt) {
  source.setClip(cannon);
  source.Play();
  source.setClip(cannon);
  EXPECT_TRUE(source.isPlaying()) << "the same clip again changes nothing";
  source.setClip(AudioClip::Create("rigging", 4.0f));
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, SamplesSetTheClipLength) {
  auto tone = AudioClip::Create("click", 0.0f);
  // 44100 interleaved values over 2 channels are 22050 samples each, which at 22050 a second last
  // 1 s. That replaces the zero length given at creation.
  tone.get()->SetSamples(std::vector<float>(22050 * 2, 0.0f), 22050, 2);
  EXPECT_FLOAT_EQ(tone->length(), 1.0f);
}

TEST_F(AudioSourceTest, LoudnessFallsOffWithTheListenersDistance) {
  source.volume = 0.8f;
  source.minDistance = 10.0f;
  source.maxDistance = 200.0f;
  struct Case {
    float blend;
    float distance;
    float gain;
  } cases[] = {
      {0.0f, 1000.0f, 0.8f},  // a flat sound is heard the same everywhere
      {1.0f, 5.0f, 0.8f},     // full inside the minimum distance
      {1.0f, 40.0f, 0.2f},    // 10 / 40 of it
      {1.0f, 250.0f, 0.0f},   // silent beyond the maximum
      {0.5f, 40.0f, 0.5f},    // half flat, half by distance: 0.8 * (0.5 + 0.125)
  };
  // The speaker was never moved from the origin, so the x of the point is its distance.
  for (const Case& c : cases) {
    source.spatialBlend = c.blend;
    EXPECT_NEAR(source.GainAt({c.distance, 0, 0}), c.gain, 1e-5f) << c.blend << " at " << c.distance;
  }

  // The device hears from the main camera.
  GameObject& camera = device.scene().CreateGameObject("Main Camera");
  camera.setTag("MainCamera");
  camera.AddComponent<Camera>();
  // 40 units straight above the source, the same distance as the third case of the table, so the
  // gain must again be 0.8 * 10 / 40 = 0.2.
  camera.transform().setPosition({0, 40, 0});
  EXPECT_EQ(AudioListener::position(), (Vector3{0, 40, 0}));
  source.spatialBlend = 1.0f;
  EXPECT_NEAR(source.GainAt(AudioListener::position()), 0.2f, 1e-5f);
}

}  // namespace
