/*
 * Keeps an object's active state and component list, and tells the scene when they change. An
 * object is active in the hierarchy when its own flag and its parent's hierarchy state are both
 * true; during a build that result is stored here directly, afterwards the scene applies it.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Device.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name, bool building)
    : scene_(&scene), name_(std::move(name)), building_(building) {}

GameObject::~GameObject() {
  // Children are freed by the scene; only the components go with us.
  components_.clear();
}

Device& GameObject::device() const { return scene_->device(); }

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (building_) {
    Transform* p = transform_.parent_;
    activeInHierarchy_ = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    return;
  }
  scene_->applyActivation(*this);
}

void GameObject::hierarchyChanged() {
  Transform* p = transform_.parent_;
  bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  // Moving an active object between two active parents gives the same result, so the scene is not
  // called.
  if (now != activeInHierarchy_ && !building_) scene_->applyActivation(*this);
  else if (building_) activeInHierarchy_ = now;
}

void GameObject::addComponent(std::unique_ptr<Component> c, unsigned hooks, const void* typeKey) {
  Component& ref = *c;
  ref.gameObject_ = this;
  ref.transform_ = &transform_;
  ref.device_ = &device();
  ref.hooks_ = hooks;
  ref.typeKey_ = typeKey;
  components_.push_back(std::move(c));
  // Comes last because a live object's component is awoken at once, and its Awake may use the
  // pointers set above.
  scene_->componentAdded(ref);
}

void GameObject::setTag(std::string_view tag) {
  if (tag_ == tag) return;
  tag_ = tag;
  scene_->tagsChanged();
}

GameObject& GameObject::CreateChild(std::string_view name) { return scene_->create(name, &transform_, building_); }

GameObject* GameObject::Find(std::string_view nameOrPath) { return Device::current().scene().Find(nameOrPath); }

}  // namespace engine
