#pragma once
// An object in the scene: a name, a tag, a layer, an active flag, a transform in the object
// tree and an ordered list of components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Device;
class Scene;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string_view name) { name_ = name; }
  const std::string& tag() const { return tag_; }
  void setTag(std::string_view tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Layer number 0..31; layer masks are bit sets of these.
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  // Active itself and every ancestor active.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  Device& device() const;

  // Adds a component; on a live active object it is awoken and enabled at once.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    addComponent(std::move(c), detail::hooksOf<T>(), detail::typeKey<T>());
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = detail::componentAs<T>(c.get()); t && !c->destroyPending()) return t;
    return nullptr;
  }
  // First T on this object or below it (depth first); inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // First T on this object or above it.
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // A new child object; inside a template or scene build it stays asleep until the build ends.
  GameObject& CreateChild(std::string_view name);

  // The first active object in the current device's scene with this name, or, for "a/b",
  // the object at that path from a root. Null when there is none.
  static GameObject* Find(std::string_view nameOrPath);

 private:
  friend class Component;
  friend class Scene;
  friend class Transform;
  GameObject(Scene& scene, std::string name, bool building);
  void addComponent(std::unique_ptr<Component> c, unsigned hooks, const void* typeKey);
  void hierarchyChanged();
  void refreshActive(bool parentActive);

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool building_ = false;  // part of a tree still being built: no hooks yet
  bool survivesLoad_ = false;
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* c : transform_.children())
    if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (auto* t = detail::componentAs<T>(c.get()); t && !c->destroyPending()) out.push_back(t);
  for (Transform* c : transform_.children()) c->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace engine
