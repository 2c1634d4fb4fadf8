/*
 * Keeps one registered component per device: Awake fills the slot and instance() reads it, giving
 * null when there is no current device.
 */
#include "game/battle/weapons/ChooseAttack.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/shared/SceneInstance.h"

namespace game {

ChooseAttack* ChooseAttack::instance() {
  engine::Device* d = engine::Device::currentOrNull();
  return d ? SceneInstance<ChooseAttack>::get(*d) : nullptr;
}

void ChooseAttack::Awake() {
  ChooseAttack* existing = SceneInstance<ChooseAttack>::get(device());
  if (existing && existing != this) {
    // The whole game object goes, with whatever else it carries.
    scene().Destroy(gameObject());
    return;
  }
  SceneInstance<ChooseAttack>::set(*this);
  scene().DontDestroyOnLoad(gameObject());
}

}  // namespace game
