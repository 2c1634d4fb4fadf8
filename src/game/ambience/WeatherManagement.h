#pragma once
// The weather of a battle: a looping spell of snow, light rain or heavy rain, with drops or
// frost on the screen, rain sound and thunder. The battle map sets the flag of its map's
// weather and starts the cycle; nothing here touches the game's state.
//
// A cycle, once started, repeats until another is started:
//   light rain  5 s: rain on, rain sound (light clip) · 5 s: "dropsshow" · 12 s: rain off ·
//               4 s: "dropshide", rain sound stopped · 7 s: again            (33 s a cycle)
//   heavy rain  the same with the heavy clip, and thunder with the rain sound
//   snow        5 s: layer 1 on · 2 s: layer 2 · 2 s: layer 3 · 2 s: layer 4 · 5 s: "frost" ·
//               12 s: layer 1 off · 2 s: 2 off · 2 s: 3 off · 2 s: 4 off · 4 s: "frosthide" ·
//               7 s: again                                                   (45 s a cycle)
// The first flag set, in the order light rain, heavy rain, snow, picks the cycle; with none
// the cycle ends at once. Starting a cycle ends the one before it, and clears its rain,
// snow, sounds and screen effects, so a new map never has two weathers at once.
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Animator.h"

namespace game {

class WeatherManagement final : public engine::Component {
 public:
  // The battle scene's weather, set when it wakes; null when the scene has none.
  static WeatherManagement* ins();

  bool isSlowRain = false;
  bool isFastRain = false;
  bool isSnow = false;

  engine::Ref<engine::GameObject> rainslow, rainfast;           // particle emitters
  engine::Ref<engine::GameObject> snow1, snow2, snow3, snow4;    // particle emitters
  engine::Ref<engine::AudioSource> weatherSound, thunderSound;
  std::shared_ptr<engine::AudioClip> slowrainsound, heavyrainsound;
  // Screen images; their animators have the states named below, and the image fades in and
  // out with them.
  engine::Ref<engine::Animator> waterParticles;  // "dropsshow", "dropshide"
  engine::Ref<engine::Animator> Frost;           // "frost", "frosthide"

  // Starts the cycle of the weather the flags say, ending any cycle that runs.
  void OnlineWeatherChange();

  void Awake() override;
  void Start() override;
  // Keeps the rain and snow over the main camera and the screen images' fade in step with
  // their animators.
  void LateUpdate() override;

 private:
  engine::Co rainCycle(engine::Ref<engine::GameObject> rain, std::shared_ptr<engine::AudioClip> clip, bool thunder);
  engine::Co snowCycle();
  // Everything off, the screen cleared: the state between two cycles.
  void clearWeather();

  engine::CoroutineId cycle_;
};

// The screen effects' animator states.
namespace WeatherStates {
inline constexpr std::string_view Clear = "Clear";
inline constexpr std::string_view DropsShow = "dropsshow";
inline constexpr std::string_view Drops = "Drops";
inline constexpr std::string_view DropsHide = "dropshide";
inline constexpr std::string_view FrostShow = "frost";
inline constexpr std::string_view Frosted = "Frosted";
inline constexpr std::string_view FrostHide = "frosthide";
}  // namespace WeatherStates

// Builds the weather of a battle scene: the root "WeatherManagement" with its rain and snow
// emitters and its sound sources, and the drops and frost images on `screenCanvas` (none
// when it is null).
WeatherManagement& buildWeather(engine::Scene& scene, engine::GameObject* screenCanvas);

}  // namespace game
