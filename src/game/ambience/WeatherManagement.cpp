/*
 * Builds a battle's weather objects and runs them through one timed coroutine at a time.
 * buildWeather creates the emitters, sounds and screen images switched off or silent; a caller
 * then sets a flag and calls OnlineWeatherChange, which stops and clears the old cycle before
 * starting the next. The cycles only switch emitters, play sounds and name animator states.
 * LateUpdate does the continuous part, carrying the emitters along with the camera and turning the
 * animators' progress into image opacity.
 */
#include "game/ambience/WeatherManagement.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/shared/Layers.h"
#include "game/shared/SceneInstance.h"

namespace game {

namespace {

using engine::Co;
using engine::GameObject;
using engine::Ref;
using engine::waitSeconds;

void setActive(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// The animators are null when the weather was built without a screen canvas, and the cycles then
// run on without screen effects.
void play(const Ref<engine::Animator>& a, std::string_view state) {
  if (a) a->Play(state);
}

// How much of a screen effect shows, 0..1, from where its animator is.
float shown(const engine::Animator& a, std::string_view showing, std::string_view full, std::string_view hiding) {
  const std::string& state = a.currentState();
  // Clamped so that the opacity stays within 0..1 whatever time the animator reports. A quarter of
  // the way into the hiding state the result is 1 - 0.25 = 0.75; a state not named here, such as
  // Clear, gives 0.
  const float t = std::clamp(a.normalizedTime(), 0.0f, 1.0f);
  if (state == showing) return t;
  if (state == full) return 1.0f;
  if (state == hiding) return 1.0f - t;
  return 0.0f;
}

// Only the alpha is replaced; the image keeps its own colour.
void fade(const Ref<engine::Animator>& a, std::string_view showing, std::string_view full, std::string_view hiding) {
  if (!a) return;
  if (auto* image = a->GetComponent<engine::Image>()) {
    engine::Color c = image->color();
    c.a = shown(*a, showing, full, hiding);
    image->setColor(c);
  }
}

}  // namespace

WeatherManagement* WeatherManagement::ins() { return SceneInstance<WeatherManagement>::get(); }

void WeatherManagement::Awake() { SceneInstance<WeatherManagement>::set(*this); }

void WeatherManagement::Start() {
  for (auto* o : {&rainslow, &rainfast, &snow1, &snow2, &snow3, &snow4}) setActive(*o, false);
}

void WeatherManagement::OnlineWeatherChange() {
  if (cycle_) {
    // Stopped before clearing, so the old cycle cannot switch anything on again afterwards. The id
    // is emptied because with no flag set no new one replaces it.
    StopCoroutine(cycle_);
    cycle_ = {};
    clearWeather();
  }
  if (isSlowRain) cycle_ = StartCoroutine(rainCycle(rainslow, slowrainsound, false));
  else if (isFastRain) cycle_ = StartCoroutine(rainCycle(rainfast, heavyrainsound, true));
  else if (isSnow) cycle_ = StartCoroutine(snowCycle());
}

// The parameters are taken by value because the coroutine outlives the call that starts it:
// references to the caller's temporaries would dangle after the first wait.
Co WeatherManagement::rainCycle(Ref<GameObject> rain, std::shared_ptr<engine::AudioClip> clip, bool thunder) {
  for (;;) {
    co_await waitSeconds(5);
    setActive(rain, true);
    if (weatherSound) {
      // Both kinds of rain share this source, so the clip is set again in each round before
      // playing.
      weatherSound->setClip(clip);
      weatherSound->Play();
    }
    if (thunder && thunderSound) thunderSound->Play();
    co_await waitSeconds(5);
    play(waterParticles, WeatherStates::DropsShow);
    co_await waitSeconds(12);
    // The drops and the sound outlast the falling rain by the 4 s that follow.
    setActive(rain, false);
    co_await waitSeconds(4);
    play(waterParticles, WeatherStates::DropsHide);
    if (weatherSound) weatherSound->Stop();
    if (thunder && thunderSound) thunderSound->Stop();
    co_await waitSeconds(7);
  }
}

// The layers start and stop in the same order with the same gaps, so each falls for 23 s: layer 1
// from second 5 to 28, layer 4 from 11 to 34. All four fall together between seconds 11 and 28.
Co WeatherManagement::snowCycle() {
  for (;;) {
    co_await waitSeconds(5);
    setActive(snow1, true);
    co_await waitSeconds(2);
    setActive(snow2, true);
    co_await waitSeconds(2);
    setActive(snow3, true);
    co_await waitSeconds(2);
    setActive(snow4, true);
    co_await waitSeconds(5);
    play(Frost, WeatherStates::FrostShow);
    co_await waitSeconds(12);
    setActive(snow1, false);
    co_await waitSeconds(2);
    setActive(snow2, false);
    co_await waitSeconds(2);
    setActive(snow3, false);
    co_await waitSeconds(2);
    setActive(snow4, false);
    co_await waitSeconds(4);
    play(Frost, WeatherStates::FrostHide);
    co_await waitSeconds(7);
  }
}

void WeatherManagement::clearWeather() {
  for (auto* o : {&rainslow, &rainfast, &snow1, &snow2, &snow3, &snow4}) setActive(*o, false);
  if (weatherSound) weatherSound->Stop();
  if (thunderSound) thunderSound->Stop();
  // The hiding state starts at full opacity, so playing it on a clear screen would flash the drops
  // up. One already hiding is left to finish instead of starting over.
  if (waterParticles && waterParticles->currentState() != WeatherStates::Clear &&
      waterParticles->currentState() != WeatherStates::DropsHide)
    waterParticles->Play(WeatherStates::DropsHide);
  // The same rule for the frost.
  if (Frost && Frost->currentState() != WeatherStates::Clear && Frost->currentState() != WeatherStates::FrostHide)
    Frost->Play(WeatherStates::FrostHide);
}

void WeatherManagement::LateUpdate() {
  // The emitters are children of this object, so moving it carries them all. Without a main camera
  // they stay where they were.
  if (engine::Camera* camera = engine::Camera::main(device())) transform().setPosition(camera->transform().position());
  fade(waterParticles, WeatherStates::DropsShow, WeatherStates::Drops, WeatherStates::DropsHide);
  fade(Frost, WeatherStates::FrostShow, WeatherStates::Frosted, WeatherStates::FrostHide);
}

namespace {

// Falls from above the camera over a wide cone around it.
Ref<GameObject> precipitation(GameObject& parent, const char* name, const engine::ParticleParameters& look, float rate,
                              float height, engine::Color tint) {
  GameObject& o = parent.CreateChild(name);
  o.setLayer(Layers::Effects);
  // The height is measured from the weather root, which LateUpdate keeps at the camera.
  o.transform().setLocalPosition({0.0f, height, 0.0f});
  o.transform().setLocalRotation(engine::Quaternion::Euler(180.0f, 0.0f, 0.0f));  // its up points down
  auto& emitter = o.AddComponent<engine::ParticleEmitter>();
  emitter.parameters = look;
  emitter.rateOverTime = rate;
  emitter.material = engine::Material::Make(name, engine::ShaderKind::Particle, tint, true);
  o.SetActive(false);  // the cycle switches it on
  return Ref<GameObject>(o);
}

Ref<engine::Animator> screenEffect(GameObject& canvas, const char* name, const char* sprite, std::string_view showing,
                                   std::string_view full, std::string_view hiding, float fadeSeconds) {
  GameObject& o = canvas.CreateChild(name);
  o.setLayer(Layers::UI);
  o.transform().SetAsFirstSibling();  // on the lens, under the battle's buttons and texts
  auto& rect = engine::RectTransform::Of(o);
  // Anchors at opposite corners with no extra size make the image cover the whole canvas.
  rect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rect.setSizeDelta({0.0f, 0.0f});
  auto& image = o.AddComponent<engine::Image>();
  image.sprite = sprite;
  image.setRaycastTarget(false);  // the player taps through it
  // Invisible until fade() takes the opacity from the animator.
  image.setColor({1.0f, 1.0f, 1.0f, 0.0f});
  auto& animator = o.AddComponent<engine::Animator>();
  // Showing leads on to full and hiding to Clear by themselves, while full and Clear loop until
  // another state is played. The cycles therefore only have to play the showing and hiding states.
  animator.AddState(std::string(WeatherStates::Clear), 0.0f, {.loop = true});
  animator.AddState(std::string(showing), fadeSeconds, {.next = std::string(full)});
  animator.AddState(std::string(full), 0.0f, {.loop = true});
  animator.AddState(std::string(hiding), fadeSeconds, {.next = std::string(WeatherStates::Clear)});
  return Ref<engine::Animator>(animator);
}

Ref<engine::AudioSource> loopingSound(GameObject& parent, const char* name, std::shared_ptr<engine::AudioClip> clip, float volume) {
  GameObject& o = parent.CreateChild(name);
  auto& source = o.AddComponent<engine::AudioSource>();
  source.loop = true;
  // The cycle decides when the sound is heard.
  source.playOnAwake = false;
  source.volume = volume;
  source.setClip(std::move(clip));
  return Ref<engine::AudioSource>(source);
}

}  // namespace

// Starts no cycle: the caller sets a flag on the returned component and calls OnlineWeatherChange.
WeatherManagement& buildWeather(engine::Scene& scene, GameObject* screenCanvas) {
  GameObject& root = scene.CreateGameObject("WeatherManagement");
  auto& w = root.AddComponent<WeatherManagement>();

  // The particle limit must exceed rate x lifetime or the rain thins out. Light rain needs 600 x
  // 1.2 = 720 of its 1500, heavy rain 2000 x 1.2 = 2400 of its 4000.
  const engine::ParticleParameters lightRain{.lifetime = 1.2f, .startSpeed = 35.0f, .startSize = 0.08f, .endSize = 0.08f,
                                             .startColor = {0.75f, 0.80f, 0.90f, 0.55f}, .endColor = {0.75f, 0.80f, 0.90f, 0.35f},
                                             .gravity = 10.0f, .spread = 70.0f, .maxParticles = 1500};
  // Copied, so a change to the light rain's lifetime, colours, gravity or spread reaches the heavy
  // rain too.
  engine::ParticleParameters heavyRain = lightRain;
  heavyRain.startSpeed = 45.0f;
  heavyRain.startSize = heavyRain.endSize = 0.1f;
  heavyRain.maxParticles = 4000;
  const engine::ParticleParameters snow{.lifetime = 6.0f, .startSpeed = 4.0f, .startSize = 0.25f, .endSize = 0.2f,
                                        .startColor = {1, 1, 1, 0.9f}, .endColor = {1, 1, 1, 0.0f},
                                        .gravity = 0.5f, .spread = 80.0f, .maxParticles = 1200};

  w.rainslow = precipitation(root, "RainSlow", lightRain, 600.0f, 30.0f, {0.8f, 0.85f, 0.95f, 0.6f});
  w.rainfast = precipitation(root, "RainFast", heavyRain, 2000.0f, 30.0f, {0.75f, 0.8f, 0.9f, 0.7f});
  // The layers share one look but grow denser and start higher. The densest has 160 x 6 = 960
  // flakes alive, under the limit of 1200.
  w.snow1 = precipitation(root, "Snow1", snow, 60.0f, 20.0f, engine::Color::white());
  w.snow2 = precipitation(root, "Snow2", snow, 90.0f, 25.0f, engine::Color::white());
  w.snow3 = precipitation(root, "Snow3", snow, 120.0f, 30.0f, engine::Color::white());
  w.snow4 = precipitation(root, "Snow4", snow, 160.0f, 35.0f, engine::Color::white());

  // Clip lengths only; the client synthesises the sounds by these names.
  w.slowrainsound = engine::AudioClip::Create("rain_light", 8.0f);
  w.heavyrainsound = engine::AudioClip::Create("rain_heavy", 8.0f);
  // No clip yet: rainCycle sets the light or heavy one before playing.
  w.weatherSound = loopingSound(root, "WeatherSound", nullptr, 0.5f);
  w.thunderSound = loopingSound(root, "ThunderSound", engine::AudioClip::Create("thunder", 12.0f), 0.6f);

  if (screenCanvas) {
    w.waterParticles = screenEffect(*screenCanvas, "WaterParticles", "drops", WeatherStates::DropsShow,
                                    WeatherStates::Drops, WeatherStates::DropsHide, 1.0f);
    // Frost takes 2 s to fade in or out, twice as long as the drops.
    w.Frost = screenEffect(*screenCanvas, "Frost", "frost", WeatherStates::FrostShow, WeatherStates::Frosted,
                           WeatherStates::FrostHide, 2.0f);
  }
  return w;
}

}  // namespace game
