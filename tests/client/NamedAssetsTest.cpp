// The game names its sprites, textures and sounds as text and the client makes them by those
// names. A name the client does not make draws a plain rectangle or plain white (on a
// screen-wide overlay that hides the whole battle) or plays nothing: every name the battle
// scene and every template use must be one the client makes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "client/ProceduralTextures.h"
#include "client/SoundBank.h"
#include "client/SpriteAtlas.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "game/ambience/WeatherManagement.h"
#include "game/scenes/BattleTemplates.h"
#include "game/scenes/GameContent.h"
#include "platform/Paths.h"

namespace clienttest {
namespace {

struct Names {
  std::set<std::string> sprites;
  std::set<std::string> textures;
  std::set<std::string> sounds;

  void collect(const engine::GameObject& root) {
    std::vector<engine::Image*> images;
    root.GetComponentsInChildren(images, true);
    for (const engine::Image* i : images)
      if (!i->sprite.empty()) sprites.insert(i->sprite);
    std::vector<engine::Renderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    for (const engine::Renderer* r : renderers) texture(r->sharedMaterial().get());
    std::vector<engine::ParticleEmitter*> emitters;
    root.GetComponentsInChildren(emitters, true);
    for (const engine::ParticleEmitter* e : emitters) texture(e->material.get());
    std::vector<engine::AudioSource*> sources;
    root.GetComponentsInChildren(sources, true);
    for (const engine::AudioSource* a : sources) sound(a->clip().get());
    std::vector<game::WeatherManagement*> weather;
    root.GetComponentsInChildren(weather, true);
    for (const game::WeatherManagement* w : weather) sound(w->slowrainsound.get()), sound(w->heavyrainsound.get());
  }
  void sound(const engine::AudioClip* clip) {
    if (clip) sounds.insert(clip->name());
  }
  void texture(const engine::Material* m) {
    if (m && !m->mainTexture.empty()) textures.insert(m->mainTexture);
  }
};

TEST(NamedAssets, EveryPictureAndSoundTheBattleNamesIsOneTheClientMakes) {
  engine::Device device({.name = "pictures", .seed = 1, .logLevel = "off"});
  engine::Device::Scope scope(device);
  auto store = engine::PreferenceStore::inMemory();
  ASSERT_TRUE(store);
  device.setPrefs(std::make_unique<engine::PreferenceStore>(std::move(store.value())));
  game::registerGameContent(device, platform::contentDirectory(platform::processEnvironment()));
  game::startBattle(device);
  device.step();

  Names names;
  for (engine::Transform* root : device.scene().rootTransforms()) names.collect(root->gameObject());
  for (const std::string& name : device.templates().Names()) {
    engine::GameObject* o = device.templates().Build(name);
    ASSERT_NE(o, nullptr) << name;
    names.collect(*o);
    device.scene().Destroy(*o);
  }
  const game::BattleClips& clips = game::BattleClips::of(device);
  for (const auto* set : {&clips.cannonClose, &clips.cannonFar, &clips.enemyGuns, &clips.longRangeGuns,
                          &clips.shortRangeGuns, &clips.shipHits, &clips.shipDestroyed})
    for (const auto& clip : *set) names.sound(clip.get());
  names.sound(clips.explosion.get());
  names.sound(clips.splash.get());
  device.step();

  client::SpriteAtlas atlas;
  client::SoundBank bank;
  for (const std::string& s : names.sounds) EXPECT_NE(bank.find(s), nullptr) << "sound " << s;
  for (const std::string& s : names.sprites) EXPECT_NE(atlas.find(s), nullptr) << "sprite " << s;
  for (const std::string& t : names.textures)
    EXPECT_FALSE(client::makeProceduralTexture(t).empty()) << "texture " << t;
  // The battle has a screen and textured surfaces at all: the walk found them.
  EXPECT_GE(names.sprites.size(), 3u);
  EXPECT_GE(names.textures.size(), 1u);
  EXPECT_GE(names.sounds.size(), 15u);
}

}  // namespace
}  // namespace clienttest
