#pragma once
// A scene-wide component reached through a static reference set on creation
// (PhotonController::ins, ParticleEfects::Instance, ...). The reference belongs to the
// device and reads null once the component is destroyed with its scene.
#include "engine/core/Device.h"
#include "engine/core/Object.h"

namespace game {

template <class T>
class SceneInstance {
 public:
  static T* get() { return slot(engine::Device::current()).get(); }
  static T* get(engine::Device& device) { return slot(device).get(); }
  static void set(T& instance) { slot(instance.device()) = engine::Ref<T>(instance); }

 private:
  struct Slot {
    engine::Ref<T> value;
  };
  static engine::Ref<T>& slot(engine::Device& device) { return device.local<Slot>().value; }
};

}  // namespace game
