#pragma once
// Base of everything that lives in a scene (objects and their components), and the weak
// reference that game code keeps to them.
#include <cassert>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct Liveness {
  bool alive = true;
};

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Unique per device for the object's lifetime; never reused.
  std::uint64_t instanceId() const { return instanceId_; }
  // True once Destroy was asked for; the object goes away at the end of the frame.
  bool destroyPending() const { return destroyPending_; }
  const std::shared_ptr<Liveness>& liveness() const { return liveness_; }

 private:
  friend class Scene;
  std::shared_ptr<Liveness> liveness_ = std::make_shared<Liveness>();
  std::uint64_t instanceId_ = 0;
  bool destroyPending_ = false;
  bool collected_ = false;  // out of the tree, memory freed at the end of this frame
};

class Transform;
const std::shared_ptr<Liveness>& livenessOf(const Transform* t);
inline const std::shared_ptr<Liveness>& livenessOf(const Object* o) { return o->liveness(); }

// A reference that knows when its object has been destroyed: it then reads as null, so a
// ship that sank and left the room can be kept in a list without dangling.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) life_ = livenessOf(p);
  }
  Ref(T& p) : Ref(&p) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : ptr_(o.get()) {
    if (ptr_) life_ = livenessOf(ptr_);
  }

  T* get() const { return alive() ? ptr_ : nullptr; }
  bool alive() const { return life_ && life_->alive; }
  explicit operator bool() const { return alive(); }
  T* operator->() const {
    assert(alive() && "use of a destroyed object");
    return ptr_;
  }
  T& operator*() const {
    assert(alive() && "use of a destroyed object");
    return *ptr_;
  }
  // A destroyed object equals null, as the game expects.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Liveness> life_;
};

}  // namespace engine
