#pragma once
// A behaviour attached to an object. The engine calls its hooks in this order:
//
//   Awake      once, when the component exists and its object is active in the scene
//              (for a tree built from a template: after the whole tree is built)
//   OnEnable   after Awake, and each time it becomes enabled and active again
//   Start      once, before its first Update, at the earliest on the next frame
//   FixedUpdate  every 0.02 s of game time, zero or more times per frame, before Update;
//              trigger and collision hooks follow each physics step
//   Update     every frame
//   (named calls that are due, then timed sequences that are due)
//   LateUpdate every frame, after every Update
//   OnDisable  when it is disabled, its object deactivated, or before OnDestroy
//   OnDestroy  when its object (or it) is destroyed, at the end of the frame
//
// Per-frame hooks cost nothing unless a component overrides them: AddComponent sees which
// of Update, LateUpdate and FixedUpdate a class defines and lists it only for those.
// Override the hooks as public members.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class Device;
class GameObject;
class Scene;
class Transform;
struct Collision;

enum class Hook : unsigned { Update = 1, LateUpdate = 2, FixedUpdate = 4 };

class Component;
namespace detail {
template <class T>
T* componentAs(Component* c);
}

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const { return *transform_; }
  Device& device() const { return *device_; }
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, and its object active in the scene.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

  // Timed sequences (see Coroutine.h).
  CoroutineId StartCoroutine(Co sequence);
  // Step sequences (see SequenceStep): `step` now and then after every frame; or after every
  // physics step from the next one on.
  CoroutineId StartEveryFrame(SequenceStep step);
  CoroutineId StartEveryFixedStep(SequenceStep step);
  void StopCoroutine(CoroutineId id);
  void StopAllCoroutines();

  // Scheduled named calls: the names are the operations this component exposes.
  void Invoke(std::string_view name, float delaySeconds);
  void CancelInvoke();
  void CancelInvoke(std::string_view name);
  bool IsInvoking(std::string_view name) const;
  // Runs the exposed operation of that name now; false when there is none.
  bool CallByName(std::string_view name);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}

 protected:
  Component() = default;
  // Makes an operation callable by name (Invoke, CallByName).
  void expose(std::string name, std::function<void()> operation);

 private:
  friend class GameObject;
  friend class Scene;
  friend class Scheduler;
  template <class T>
  friend T* detail::componentAs(Component* c);
  int namedIndex(std::string_view name) const;
  bool canStartSequence() const;  // says why not in the log

  GameObject* gameObject_ = nullptr;
  // Its object's transform and device, kept beside it: read on every emit, pose check,
  // screen projection and clock look-up.
  Transform* transform_ = nullptr;
  Device* device_ = nullptr;
  const void* typeKey_ = nullptr;  // detail::typeKey<T>() of the class it was added as
  std::vector<std::pair<std::string, std::function<void()>>> named_;
  unsigned hooks_ = 0;
  std::uint32_t sequences_ = 0;  // its timed sequences still running (kept by the scheduler)
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool wasActive_ = false;  // OnEnable has run without a matching OnDisable
  bool destroyed_ = false;  // OnDestroy has run
};

namespace detail {
// One address per component class. A component remembers the key of the class it was made
// as, so a lookup by a final class is one comparison instead of a dynamic_cast per component.
template <class T>
struct TypeKey {
  static constexpr char key = 0;
};
template <class T>
constexpr const void* typeKey() {
  return &TypeKey<T>::key;
}

// `c` as a T, or null: for a final class by its key, otherwise by dynamic_cast.
template <class T>
T* componentAs(Component* c) {
  if constexpr (std::is_final_v<T> && requires(Component* b) { static_cast<T*>(b); })
    return c->typeKey_ == typeKey<std::remove_cv_t<T>>() ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

// Which per-frame hooks T overrides, decided at compile time.
template <class T>
constexpr unsigned hooksOf() {
  unsigned m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&Component::Update)>) m |= unsigned(Hook::Update);
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&Component::LateUpdate)>)
    m |= unsigned(Hook::LateUpdate);
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&Component::FixedUpdate)>)
    m |= unsigned(Hook::FixedUpdate);
  return m;
}
}  // namespace detail

}  // namespace engine
