/*
 * Plays one-shot sounds on reused objects. SoundPool::take chooses the object, and PlayAt places
 * it, switches it on and starts a coroutine that switches it off after the clip's length. Being
 * inactive is what marks an object as free for the next take.
 */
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
  StopAllCoroutines();  // a voice taken over while playing starts its time again
  source->Play();
  // With no clip at all the wait is zero, so the object is not held.
  StartCoroutine(release(source->clip() ? source->clip()->length() : 0.0f));
}

engine::Co PooledSound::release(float after) {
  co_await engine::waitSeconds(after);
  gameObject().SetActive(false);
}

PooledSound* SoundPool::take(engine::Device& device, std::string_view templateName, engine::Transform* holder) {
  Entry* oldest = nullptr;
  std::size_t voices = 0;
  for (Entry& e : objects_) {
    if (!e.object || e.templateName != templateName) continue;
    if (!e.object->activeSelf()) {
      e.takenAt = ++taken_;
      return e.object->GetComponent<PooledSound>();
    }
    ++voices;
    if (!oldest || e.takenAt < oldest->takenAt) oldest = &e;
  }
  // With 24 voices of a template playing, the 25th request takes the one with the lowest takenAt.
  // The fresh stamp makes it the newest, so the 26th cuts short a different one.
  if (oldest && voices >= kVoices) {
    oldest->takenAt = ++taken_;
    return oldest->object->GetComponent<PooledSound>();
  }
  engine::GameObject* o = device.templates().Build(templateName);
  if (!o) return nullptr;
  o->SetActive(false);
  if (holder) o->transform().SetParent(holder, false);
  device.scene().Wake(*o);
  auto* sound = o->GetComponent<PooledSound>();
  if (!sound) sound = &o->AddComponent<PooledSound>();
  objects_.push_back({std::string(templateName), engine::Ref<engine::GameObject>(*o), ++taken_});
  return sound;
}

}  // namespace game
