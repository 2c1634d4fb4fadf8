/*
 * Drives the volume of the ship's own sound source from the camera distance, with the scale
 * measured once in Awake and then used by the endless coroutine.
 */
#include "game/ambience/SoundShipRopes.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "game/battle/ship/HUDController.h"
#include "game/battle/weapons/Gun.h"

namespace game {

float SoundShipRopes::VolumeAt(float distance) const {
  // At maxDistance this is 0.5 x 0.2 = 0.1; from twice that distance on it is 0.
  return engine::Mathf::Clamp01((1.0f - 0.5f * distance / maxDistance) * 0.2f);
}

void SoundShipRopes::Awake() {
  auto* hud = GetComponent<HUDController>();
  Gun* deck = hud ? hud->DeckGun.get() : nullptr;
  if (deck && deck->PlaceForCamera && deck->GunCameraPivot) {
    float d = engine::Vector3::Distance(deck->PlaceForCamera->position(), deck->GunCameraPivot->position());
    // VolumeAt divides by maxDistance, so a zero distance keeps the default.
    if (d > 0.0f) maxDistance = d;
  }
}

void SoundShipRopes::OnEnable() {
  if (auto* source = GetComponent<engine::AudioSource>()) {
    source->setEnabled(true);
    source->Play();
  }
  StartCoroutine(follow());
}

engine::Co SoundShipRopes::follow() {
  for (;;) {
    // Looked up again each round until a main camera exists.
    if (!mainCamera)
      if (engine::Camera* cam = engine::Camera::main(device())) mainCamera = &cam->transform();
    auto* source = GetComponent<engine::AudioSource>();
    if (source && mainCamera)
      source->volume = VolumeAt(engine::Vector3::Distance(transform().position(), mainCamera->position()));
    co_await engine::waitSeconds(kInterval);
  }
}

}  // namespace game
