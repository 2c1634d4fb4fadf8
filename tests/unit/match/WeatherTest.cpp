// The weather cycles: what is on when, how long a cycle lasts, and a new map's weather
// taking over from the last one.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/ambience/WeatherManagement.h"

using namespace engine;
using namespace game;

namespace {

// Each test sets the weather flags on w, calls begin, and then steps the device's clock to the
// moments it wants to look at. Times in the tests count from start, the moment of the last weather
// change, not from the device's own zero.
class WeatherTest : public ::testing::Test {
 protected:
  WeatherTest() { canvas.AddComponent<Canvas>(); }

  // What a player sees and hears, in a few words: the effects that are on, the sounds that
  // play, and where the two screen effects are.
  std::string probe() const {
    // The parts are joined in a fixed order, since the tests compare the whole string. Any clip
    // other than slowrainsound is reported as heavy rain.
    std::string s;
    for (const auto* o : {&w.rainslow, &w.rainfast, &w.snow1, &w.snow2, &w.snow3, &w.snow4})
      if ((*o)->activeSelf()) s += (*o)->name() + " ";
    if (w.weatherSound->isPlaying()) s += w.weatherSound->clip() == w.slowrainsound ? "light-rain-sound " : "heavy-rain-sound ";
    if (w.thunderSound->isPlaying()) s += "thunder ";
    return s + "drops=" + w.waterParticles->currentState() + " frost=" + w.Frost->currentState();
  }

  // Steps whole frames until the clock reaches the moment; the small tolerance keeps a rounding
  // error from costing one more frame. A moment already past does nothing, so times must be given
  // in rising order.
  void runTo(double t) {
    while (device.time().time < start + t - 1e-9) device.step();
  }

  struct Moment {
    double at;
    std::string shows;
  };
  void expectTimeline(const std::vector<Moment>& timeline) {
    for (const Moment& m : timeline) {
      runTo(m.at);
      EXPECT_EQ(probe(), m.shows) << "at " << m.at << " s";
    }
  }

  // The order of these members matters: the scope needs the device, the canvas comes from its
  // scene, and buildWeather takes both. They are destroyed in reverse order.
  Device device{{.name = "weather", .logLevel = "off"}};
  Device::Scope scope{device};
  GameObject& canvas = device.scene().CreateGameObject("Canvas");
  WeatherManagement& w = buildWeather(device.scene(), &canvas);
  double start = 0.0;

  void begin() {
    device.step();  // the first frame switches everything off
    // Taken right before the change with no step between, so that 5.1 in a timeline means 5.1 s
    // after OnlineWeatherChange.
    start = device.time().time;
    w.OnlineWeatherChange();
  }
};

TEST_F(WeatherTest, ItIsPublishedAndStartsWithEverythingOff) {
  EXPECT_EQ(WeatherManagement::ins(), &w);
  device.step();
  EXPECT_EQ(probe(), "drops=Clear frost=Clear");
}

TEST_F(WeatherTest, WithoutAFlagNothingHappens) {
  begin();
  expectTimeline({{6, "drops=Clear frost=Clear"}, {20, "drops=Clear frost=Clear"}, {50, "drops=Clear frost=Clear"}});
}

// The rain starts at 5 s, stops at 22 s and starts again at 38 s, which is 5 + 33. Samples 0.1 s
// before and after a switch pin its time; the sound outlasts the rain and is gone by 26.1 s.
TEST_F(WeatherTest, LightRainCyclesEvery33Seconds) {
  w.isSlowRain = true;
  w.isSnow = true;  // light rain comes first
  begin();
  expectTimeline({
      {4.9, "drops=Clear frost=Clear"},
      {5.1, "RainSlow light-rain-sound drops=Clear frost=Clear"},
      {10.1, "RainSlow light-rain-sound drops=dropsshow frost=Clear"},
      {21.9, "RainSlow light-rain-sound drops=Drops frost=Clear"},
      {22.1, "light-rain-sound drops=Drops frost=Clear"},
      {26.1, "drops=dropshide frost=Clear"},
      {37.9, "drops=Clear frost=Clear"},
      {38.1, "RainSlow light-rain-sound drops=Clear frost=Clear"},
  });
}

// Keeps the light rain's timetable with another effect and clip; the thunder plays and ends
// together with the rain sound.
TEST_F(WeatherTest, HeavyRainBringsThunder) {
  w.isFastRain = true;
  begin();
  expectTimeline({
      {5.1, "RainFast heavy-rain-sound thunder drops=Clear frost=Clear"},
      {22.1, "heavy-rain-sound thunder drops=Drops frost=Clear"},
      {26.1, "drops=dropshide frost=Clear"},
      {38.1, "RainFast heavy-rain-sound thunder drops=Clear frost=Clear"},
  });
}

// The layers come on 2 s apart from 5 s and go off in the same order from 28 s, so each falls for
// 23 s. The next cycle's first layer comes at 50 s, which is 5 + 45.
TEST_F(WeatherTest, SnowFallsInFourLayersAndCyclesEvery45Seconds) {
  w.isSnow = true;
  begin();
  expectTimeline({
      {5.1, "Snow1 drops=Clear frost=Clear"},
      {7.1, "Snow1 Snow2 drops=Clear frost=Clear"},
      {9.1, "Snow1 Snow2 Snow3 drops=Clear frost=Clear"},
      {11.1, "Snow1 Snow2 Snow3 Snow4 drops=Clear frost=Clear"},
      {16.1, "Snow1 Snow2 Snow3 Snow4 drops=Clear frost=frost"},
      {28.1, "Snow2 Snow3 Snow4 drops=Clear frost=Frosted"},
      {30.1, "Snow3 Snow4 drops=Clear frost=Frosted"},
      {32.1, "Snow4 drops=Clear frost=Frosted"},
      {34.1, "drops=Clear frost=Frosted"},
      {38.1, "drops=Clear frost=frosthide"},
      {49.9, "drops=Clear frost=Clear"},
      {50.1, "Snow1 drops=Clear frost=Clear"},
  });
}

TEST_F(WeatherTest, TheScreenEffectsFadeWithTheirAnimators) {
  w.isSlowRain = true;
  begin();
  auto alpha = [&] { return w.waterParticles->GetComponent<Image>()->color().a; };
  runTo(9.9);
  EXPECT_EQ(alpha(), 0.0f);
  runTo(10.5);
  // The drops begin to show at about 10 s and are full by 12 s, so half a second in the alpha must
  // be between the ends; the wide bounds leave room for the curve of the fade.
  EXPECT_GT(alpha(), 0.2f);
  EXPECT_LT(alpha(), 0.8f);
  runTo(12);
  EXPECT_EQ(alpha(), 1.0f);
  runTo(28);
  EXPECT_EQ(alpha(), 0.0f);
  EXPECT_FALSE(w.waterParticles->GetComponent<Image>()->raycastTarget()) << "taps go through the drops";
}

TEST_F(WeatherTest, ANewWeatherEndsTheOneBefore) {
  w.isSnow = true;
  begin();
  runTo(17);
  ASSERT_EQ(probe(), "Snow1 Snow2 Snow3 Snow4 drops=Clear frost=frost");
  // The next map: light rain.
  w.isSnow = false;
  w.isSlowRain = true;
  w.OnlineWeatherChange();
  // Read without a step in between: the change must take effect inside the call itself.
  EXPECT_EQ(probe(), "drops=Clear frost=frosthide") << "the snow stops and the frost goes at once";
  start = device.time().time;
  // The old snow cycle would have begun again 50 s after its own start, which is 33 s on this
  // clock. The looks at 38.1 and 50 s would show its layers if it were still running.
  expectTimeline({
      {5.1, "RainSlow light-rain-sound drops=Clear frost=Clear"},
      {10.5, "RainSlow light-rain-sound drops=dropsshow frost=Clear"},
      {26.5, "drops=dropshide frost=Clear"},
      {38.1, "RainSlow light-rain-sound drops=Clear frost=Clear"},
      {50, "RainSlow light-rain-sound drops=Drops frost=Clear"},
  });
}

}  // namespace
