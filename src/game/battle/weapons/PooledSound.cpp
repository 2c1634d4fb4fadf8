#include "game/battle/weapons/PooledSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

void PooledSound::PlayAt(engine::Vector3 point, std::shared_ptr<engine::AudioClip> clip) {
  transform().SetPositionAndRotation(point, engine::Quaternion::identity());
  gameObject().SetActive(true);
  auto* source = GetComponent<engine::AudioSource>();
  if (!source) return;
  if (clip) source->setClip(std::move(clip));
  source->Play();
  StartCoroutine(release(source->clip() ? source->clip()->length() : 0.0f));
}

engine::Co PooledSound::release(float after) {
  co_await engine::waitSeconds(after);
  gameObject().SetActive(false);
}

PooledSound* SoundPool::take(engine::Device& device, std::string_view templateName, engine::Transform* holder) {
  for (Entry& e : objects_)
    if (e.object && !e.object->activeSelf() && e.templateName == templateName) return e.object->GetComponent<PooledSound>();
  engine::GameObject* o = device.templates().Build(templateName);
  if (!o) return nullptr;
  o->SetActive(false);
  if (holder) o->transform().SetParent(holder, false);
  device.scene().Wake(*o);
  auto* sound = o->GetComponent<PooledSound>();
  if (!sound) sound = &o->AddComponent<PooledSound>();
  objects_.push_back({std::string(templateName), engine::Ref<engine::GameObject>(*o)});
  return sound;
}

}  // namespace game
