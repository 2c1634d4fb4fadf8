#pragma once
// The live objects of one device, the order in which their hooks run, and their deferred
// destruction.
//
// Destroy takes effect at the end of the frame: until then the object keeps working and its
// Refs stay valid. The tree refuses a change while it is being walked: activation and
// destruction first collect the objects they touch and then run the hooks, so a hook may
// re-parent, activate or destroy without breaking the walk.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

class Device;

class Scene {
 public:
  explicit Scene(Device& device);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Device& device() const { return device_; }

  // A new live, active root object.
  GameObject& CreateGameObject(std::string_view name);
  // A new root object that sleeps (no hooks) until Wake; children made with CreateChild
  // sleep with it. Templates and scene builders make their trees this way.
  GameObject& CreateSleeping(std::string_view name);
  // Ends the sleep of a tree made with CreateSleeping: Awake and OnEnable run through it.
  void Wake(GameObject& root);

  void Destroy(GameObject& object, float delaySeconds = 0.0f);
  void Destroy(Component& component, float delaySeconds = 0.0f);
  // Counts every object or component marked for destruction on this thread, on any device:
  // a cache of live things is still good while this stays the same.
  static std::uint64_t destroyMarks();
  // Roots that are kept when another scene loads.
  void DontDestroyOnLoad(GameObject& object);

  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const;
  // Active objects with the tag, in creation order.
  void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;

  std::vector<Transform*>& rootTransforms() { return roots_; }
  const std::vector<Transform*>& rootTransforms() const { return roots_; }
  std::size_t objectCount() const { return liveObjects_; }

  // The device's loop drives these, in this order each frame.
  void runFixedUpdate();
  void runStarts();
  void runUpdate();
  void runLateUpdate();
  void endOfFrame();
  // Destroys, at once, every object not kept across loads (before a scene change).
  void unloadForSceneChange();
  // Destroys everything at once (device shutdown).
  void destroyAll();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  struct TimedDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double at;
  };
  struct PendingStart {
    Component* component;
    std::uint64_t queuedFrame;
  };

  GameObject& create(std::string_view name, Transform* parent, bool sleeping);
  void addRoot(GameObject& o);
  void removeRoot(GameObject& o);
  void componentAdded(Component& c);
  void applyActivation(GameObject& root);
  void wakeComponent(Component& c);
  void sleepComponent(Component& c);
  void queueStart(Component& c);
  void destroyNow(GameObject& root);
  void destroyComponentNow(Component& c);
  void freeCollected();
  std::vector<GameObject*>& scratch();
  void releaseScratch() { --scratchDepth_; }
  static void collect(GameObject& root, std::vector<GameObject*>& out);
  // Every object with the tag, active or not, in creation order. The AI looks its targets
  // up several times a frame; the list is made again only after an object came, went or
  // changed its tag.
  const std::vector<GameObject*>& withTag(std::string_view tag) const;
  void tagsChanged() { ++tagEpoch_; }

  Device& device_;
  std::uint64_t nextInstanceId_ = 1;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null where freed
  std::size_t liveObjects_ = 0;
  std::vector<Transform*> roots_;
  std::vector<Component*> fixedUpdate_, update_, lateUpdate_;
  std::vector<PendingStart> pendingStarts_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<GameObject*> dying_;
  struct TagList {
    std::string tag;
    std::uint64_t epoch = 0;
    std::vector<GameObject*> objects;
  };
  std::uint64_t tagEpoch_ = 1;
  mutable std::vector<TagList> tagLists_;
  std::vector<Component*> dyingComponents_;
  // A deque: a nested walk (a hook that wakes or destroys a tree) adds a list without
  // moving the lists the outer walks are using.
  std::deque<std::vector<GameObject*>> scratch_;
  int scratchDepth_ = 0;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (const auto& o : objects_) {
    if (!o || o->destroyPending() || (!includeInactive && !o->activeInHierarchy())) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
void Scene::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  for (const auto& o : objects_) {
    if (!o || o->destroyPending() || (!includeInactive && !o->activeInHierarchy())) continue;
    for (const auto& c : o->components())
      if (auto* t = detail::componentAs<T>(c.get()); t && !c->destroyPending()) out.push_back(t);
  }
}

}  // namespace engine
