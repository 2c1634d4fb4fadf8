/*
 * Owns the objects of one device and takes them from creation through activation and frame hooks
 * to destruction. Waking a component queues its Start, and runStarts then enters it in the frame
 * lists its hooks ask for. Destroy without a delay marks and queues; endOfFrame runs the final
 * hooks, detaches the trees and frees the memory last. Walks that run hooks work on scratch lists,
 * so the hooks may change the tree meanwhile.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Device.h"

namespace engine {

Scene::Scene(Device& device) : device_(device) {}

Scene::~Scene() { destroyAll(); }

GameObject& Scene::create(std::string_view name, Transform* parent, bool sleeping) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::string(name), sleeping));
  GameObject& ref = *obj;
  ref.instanceId_ = nextInstanceId_++;
  objects_.push_back(std::move(obj));
  ++liveObjects_;
  tagsChanged();
  if (parent) {
    ref.transform_.parent_ = parent;
    parent->children_.push_back(&ref.transform_);
    ref.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
  } else {
    roots_.push_back(&ref.transform_);
  }
  return ref;
}

GameObject& Scene::CreateGameObject(std::string_view name) { return create(name, nullptr, false); }
GameObject& Scene::CreateSleeping(std::string_view name) { return create(name, nullptr, true); }

void Scene::Wake(GameObject& root) {
  auto& list = scratch();
  collect(root, list);
  // The whole tree leaves the building state before the first hook runs, so a component that an
  // Awake adds to any active object in it wakes at once.
  for (GameObject* o : list) o->building_ = false;
  releaseScratch();
  applyActivation(root);
}

void Scene::addRoot(GameObject& o) { roots_.push_back(&o.transform_); }

void Scene::removeRoot(GameObject& o) {
  auto it = std::find(roots_.begin(), roots_.end(), &o.transform_);
  if (it != roots_.end()) roots_.erase(it);
}

void Scene::collect(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  // Breadth first, with out serving as its own queue: it grows during the loop, which is why the
  // loop goes by index. Parents come before their children, as applyActivation needs.
  for (std::size_t i = out.size() - 1; i < out.size(); ++i)
    for (Transform* c : out[i]->transform_.children_) out.push_back(&c->gameObject());
}

// Each call needs one releaseScratch, in nested order. The depth picks the list, so releasing
// early would let a nested walk clear a list still in use.
std::vector<GameObject*>& Scene::scratch() {
  if (scratchDepth_ >= static_cast<int>(scratch_.size())) scratch_.emplace_back();
  auto& v = scratch_[static_cast<std::size_t>(scratchDepth_++)];
  v.clear();
  return v;
}

void Scene::componentAdded(Component& c) {
  c.instanceId_ = nextInstanceId_++;
  GameObject& o = c.gameObject();
  // On a sleeping or inactive object the component waits; applyActivation wakes it later.
  if (!o.building_ && o.activeInHierarchy_) wakeComponent(c);
}

void Scene::applyActivation(GameObject& root) {
  auto& list = scratch();
  collect(root, list);
  // Flags first (parents precede children in the list), hooks after.
  for (GameObject* o : list) {
    Transform* p = o->transform_.parent_;
    o->activeInHierarchy_ = o->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  }
  // Hooks may add components while this runs, hence the indexes. A component reached twice is
  // harmless, because wakeComponent and sleepComponent check its flags. The active flag is read
  // again for each component, as an earlier hook may have changed it.
  for (std::size_t i = 0; i < list.size(); ++i) {
    GameObject* o = list[i];
    if (o->building_ || o->destroyPending()) continue;
    for (std::size_t k = 0; k < o->components_.size(); ++k) {
      Component& c = *o->components_[k];
      if (o->activeInHierarchy_)
        wakeComponent(c);
      else
        sleepComponent(c);
    }
  }
  releaseScratch();
}

void Scene::wakeComponent(Component& c) {
  GameObject& o = c.gameObject();
  if (c.destroyPending()) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // Checked after Awake, which may itself have disabled the component or deactivated its object.
  // wasActive_ pairs the hooks: one OnEnable, then one OnDisable.
  if (c.enabled_ && !c.wasActive_ && o.activeInHierarchy_) {
    c.wasActive_ = true;
    c.OnEnable();
    if (!c.started_) queueStart(c);
  }
}

void Scene::sleepComponent(Component& c) {
  if (!c.wasActive_) return;
  // Cleared before the hook, so a nested deactivation from OnDisable does not run it again.
  c.wasActive_ = false;
  device_.scheduler().stopAll(c);
  c.OnDisable();
}

void Scene::queueStart(Component& c) {
  // A component switched off and on before its Start keeps its single entry.
  if (c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back({&c, device_.time().frameCount});
}

void Scene::runStarts() {
  const std::uint64_t frame = device_.time().frameCount;
  // Starts queued this frame wait for the next one; a Start may queue more.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
    // A copy, because Start may queue more and move the vector.
    PendingStart p = pendingStarts_[i];
    Component& c = *p.component;
    if (c.destroyPending() || c.started_) {
      c.startQueued_ = false;
      continue;
    }
    // An entry queued in frame 10 is kept in frame 10 and starts in frame 11.
    if (p.queuedFrame >= frame) {
      // kept never passes i, so this overwrites only entries already read.
      pendingStarts_[kept++] = p;
      continue;
    }
    // Cleared even when the Start is skipped below, or enabling the component later could not
    // queue it again.
    c.startQueued_ = false;
    if (!c.isActiveAndEnabled()) continue;  // queued again when it is enabled
    c.started_ = true;
    c.Start();
    // Entering the lists only after Start means that no Update comes before it. The component
    // stays listed until it is freed.
    if (c.hooks_ & unsigned(Hook::FixedUpdate)) fixedUpdate_.push_back(&c);
    if (c.hooks_ & unsigned(Hook::Update)) update_.push_back(&c);
    if (c.hooks_ & unsigned(Hook::LateUpdate)) lateUpdate_.push_back(&c);
  }
  pendingStarts_.resize(kept);
}

namespace {
template <class Fn>
void runList(const std::vector<Component*>& list, Fn fn) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    // Inactive components keep their place in the order and are passed over.
    if (c && c->isActiveAndEnabled()) fn(*c);
  }
}
}  // namespace

void Scene::runFixedUpdate() { runList(fixedUpdate_, [](Component& c) { c.FixedUpdate(); }); }
void Scene::runUpdate() { runList(update_, [](Component& c) { c.Update(); }); }
void Scene::runLateUpdate() { runList(lateUpdate_, [](Component& c) { c.LateUpdate(); }); }

namespace {
thread_local std::uint64_t destroyMarkCount = 0;
}

std::uint64_t Scene::destroyMarks() { return destroyMarkCount; }

void Scene::Destroy(GameObject& object, float delay) {
  if (object.destroyPending()) return;
  if (delay > 0.0f) {
    // The object is not marked yet, so an immediate Destroy can still overtake this one. The Ref
    // then reads as null and the entry lapses.
    timedDestroys_.push_back({Ref<GameObject>(object), {}, device_.time().time + delay});
    return;
  }
  auto& list = scratch();
  collect(object, list);
  // The whole tree is marked but only its root is queued, since destroyNow collects the tree
  // again. A later Destroy of a child returns early.
  for (GameObject* o : list) o->destroyPending_ = true;
  ++destroyMarkCount;
  releaseScratch();
  destroyQueue_.push_back(Ref<GameObject>(object));
}

void Scene::Destroy(Component& component, float delay) {
  if (component.destroyPending()) return;
  if (delay > 0.0f) {
    timedDestroys_.push_back({{}, Ref<Component>(component), device_.time().time + delay});
    return;
  }
  component.destroyPending_ = true;
  ++destroyMarkCount;
  componentDestroyQueue_.push_back(Ref<Component>(component));
}

void Scene::DontDestroyOnLoad(GameObject& object) {
  // A scene change looks at roots only; a child would go down with its parent's tree.
  if (object.transform_.parent_) object.transform_.SetParent(nullptr, true);
  object.survivesLoad_ = true;
}

void Scene::endOfFrame() {
  const double now = device_.time().time;
  if (!timedDestroys_.empty()) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < timedDestroys_.size(); ++i) {
      TimedDestroy& t = timedDestroys_[i];
      if (t.at > now) {
        if (kept != i) timedDestroys_[kept] = std::move(t);
        ++kept;
        continue;
      }
      // Without a delay these calls only mark and queue, so t stays valid and the loop below
      // handles the target in this same frame.
      if (t.object) Destroy(*t.object);
      if (t.component) Destroy(*t.component);
    }
    timedDestroys_.resize(kept);
  }
  // Hooks run by a destruction may destroy more; keep going until the queues are empty.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // By index, since a hook may append to the queue being read.
    for (std::size_t i = 0; i < componentDestroyQueue_.size(); ++i)
      if (Component* c = componentDestroyQueue_[i].get()) destroyComponentNow(*c);
    componentDestroyQueue_.clear();
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
      if (GameObject* o = destroyQueue_[i].get()) destroyNow(*o);
    destroyQueue_.clear();
  }
  freeCollected();
}

void Scene::destroyComponentNow(Component& c) {
  // When the whole object is going, destroyNow runs this component's hooks instead.
  if (c.collected_ || c.destroyed_ || c.gameObject().destroyPending()) return;
  sleepComponent(c);
  c.destroyed_ = true;
  // A component that never awoke gets no OnDestroy.
  if (c.awoken_) c.OnDestroy();
  // Comes after the hooks, so that sequences and calls they started are dropped too.
  device_.scheduler().dropOwner(c);
  dyingComponents_.push_back(&c);
}

void Scene::destroyNow(GameObject& root) {
  auto& list = scratch();
  collect(root, list);
  // Marked again, as children may have joined the tree since Destroy.
  for (GameObject* o : list) o->destroyPending_ = true;
  ++destroyMarkCount;
  // Every component in the tree is put to sleep before the first OnDestroy, so no OnDestroy meets
  // a neighbour still waiting for its OnDisable.
  for (GameObject* o : list)
    for (std::size_t k = 0; k < o->components_.size(); ++k) sleepComponent(*o->components_[k]);
  for (GameObject* o : list)
    for (std::size_t k = 0; k < o->components_.size(); ++k) {
      Component& c = *o->components_[k];
      c.destroyPending_ = true;
      // False for a component that was destroyed on its own earlier in this frame.
      if (!c.destroyed_) {
        c.destroyed_ = true;
        if (c.awoken_) c.OnDestroy();
      }
    }
  for (GameObject* o : list)
    for (auto& c : o->components_) device_.scheduler().dropOwner(*c);
  // Out of the tree now; the memory goes in freeCollected.
  Transform& t = root.transform_;
  // Only the root is unlinked; its descendants stay attached to it until they are freed.
  if (t.parent_) {
    auto& sib = t.parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), &t));
    t.parent_ = nullptr;
  } else {
    removeRoot(root);
  }
  dying_.insert(dying_.end(), list.begin(), list.end());
  releaseScratch();
}

void Scene::freeCollected() {
  if (dying_.empty() && dyingComponents_.empty()) return;
  // The erasures below test this flag through the pointers, so flags are set first and memory is
  // freed last.
  for (GameObject* o : dying_) {
    o->collected_ = true;
    for (auto& c : o->components_) c->collected_ = true;
  }
  for (Component* c : dyingComponents_) c->collected_ = true;
  // Everything collected leaves the frame lists before its memory goes.
  auto collected = [](Component* c) { return c->collected_; };
  for (auto* list : {&fixedUpdate_, &update_, &lateUpdate_}) std::erase_if(*list, collected);
  std::erase_if(pendingStarts_, [](const PendingStart& p) { return p.component->collected_; });

  // Single components go before the objects, because their owner is still read here.
  for (Component* c : dyingComponents_) {
    GameObject& o = c->gameObject();
    if (o.collected_) continue;  // goes with its object
    std::erase_if(o.components_, [c](const auto& u) { return u.get() == c; });
  }
  dyingComponents_.clear();

  for (auto& up : objects_)
    if (up && up->collected_) {
      up.reset();
      --liveObjects_;
    }
  dying_.clear();
  // Removing the empty slots keeps the creation order that the tag searches promise.
  std::erase_if(objects_, [](const auto& up) { return !up; });
  // The cached tag lists hold plain pointers and must not outlive the freed objects.
  tagsChanged();
}

void Scene::unloadForSceneChange() {
  std::vector<Transform*> roots = roots_;
  for (Transform* t : roots)
    if (!t->gameObject().survivesLoad_) Destroy(t->gameObject());
  // Runs the queued destructions now, so the old scene is gone when this returns.
  endOfFrame();
}

void Scene::destroyAll() {
  std::vector<Transform*> roots = roots_;
  for (Transform* t : roots) Destroy(t->gameObject());
  // Every root is already queued, whether or not it survives loads, so pending delays no longer
  // matter.
  timedDestroys_.clear();
  endOfFrame();
}

GameObject* Scene::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  // "/Fleet/Ship" and "Fleet/Ship" are looked up alike.
  if (path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  if (slash != std::string_view::npos) {
    std::string_view head = path.substr(0, slash);
    for (Transform* r : roots_) {
      GameObject& o = r->gameObject();
      if (o.name() != head || !o.activeInHierarchy()) continue;
      // A root with the right name but no active match below it does not end the search; another
      // root may share the name.
      if (Transform* t = r->Find(path.substr(slash + 1)); t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
  }
  // Depth first through the tree, in sibling order.
  std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& o = t->gameObject();
    // Skipping an object skips everything below it.
    if (!o.activeInHierarchy() || o.destroyPending()) continue;
    if (o.name() == path) return &o;
    // Pushed in reverse so that the first child is popped first.
    stack.insert(stack.end(), t->children_.rbegin(), t->children_.rend());
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o && !o->destroyPending() && o->activeInHierarchy() && o->CompareTag(tag)) return o.get();
  return nullptr;
}

void Scene::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (GameObject* o : withTag(tag))
    if (!o->destroyPending() && o->activeInHierarchy()) out.push_back(o);
}

const std::vector<GameObject*>& Scene::withTag(std::string_view tag) const {
  auto it = std::find_if(tagLists_.begin(), tagLists_.end(), [&](const TagList& l) { return l.tag == tag; });
  // Epoch 0 is behind tagEpoch_, which starts at 1, so a new list is filled at once. Adding a list
  // may move the others, so a returned reference must not be kept across a lookup of another tag.
  if (it == tagLists_.end()) it = tagLists_.insert(tagLists_.end(), TagList{std::string(tag), 0, {}});
  if (it->epoch != tagEpoch_) {
    it->objects.clear();
    for (const auto& o : objects_)
      if (o && o->CompareTag(tag)) it->objects.push_back(o.get());
    it->epoch = tagEpoch_;
  }
  return it->objects;
}

}  // namespace engine
