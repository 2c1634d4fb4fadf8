#pragma once
// Position, rotation and scale of an object, and its place in the object tree.
//
// World values are derived from the parent chain and cached: a change marks the transform
// and everything below it dirty, and the next read recomputes only what it needs (a read of
// the position alone leaves the world rotation to be worked out when it is asked for).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : gameObject_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *gameObject_; }

  // Changes whenever the world pose or scale may have changed (a set on this transform or an
  // ancestor, or a re-parenting) since a world value was last read. Save it together with a
  // read of the world pose: a different value later means the object may have moved since.
  std::uint64_t version() const { return version_; }
  // A counter bumped with every change of version() (none when null). The physics world
  // watches its colliders' transforms this way, so a query when nothing moved costs nothing.
  void setMoveCounter(std::uint64_t* counter) { moveCounter_ = counter; }
  std::uint64_t* moveCounter() const { return moveCounter_; }
  // Counts the changes of parent of all transforms on this thread: until it changes, whatever
  // stood below an object still does.
  static std::uint64_t reparents();

  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 p);
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(Quaternion r);
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 s);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }

  Vector3 position() const {
    if (dirty_) refresh();
    return worldPosition_;
  }
  void setPosition(Vector3 p);
  Quaternion rotation() const {
    if (dirty_ || rotationStale_) refreshRotation();
    return worldRotation_;
  }
  void setRotation(Quaternion r);
  void SetPositionAndRotation(Vector3 p, Quaternion r);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
  // Product of the scales down the chain (exact without rotated non-uniform parents).
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
  Matrix4x4 localToWorldMatrix() const { return Matrix4x4::TRS(position(), rotation(), lossyScale()); }

  void Translate(Vector3 delta, Space space = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());

  Transform* parent() const { return parent_; }
  // Re-parents, keeping the world pose when worldPositionStays (else keeping the local values).
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  Transform& root();
  bool IsChildOf(const Transform& ancestor) const;
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
  const std::vector<Transform*>& children() const { return children_; }
  // Child by name, or a path of names "a/b/c" below this transform; inactive children count.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

 private:
  friend class GameObject;
  friend class Scene;
  void markDirty();
  void markDirtyAfterMove();
  // World position and scale up to date; and the world rotation too.
  void refresh() const;
  void refreshRotation() const;
  void attach(Transform* newParent);

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();

  mutable bool dirty_ = true;
  mutable bool rotationStale_ = false;  // worldRotation_ behind a clean position and scale
  std::uint64_t version_ = 0;
  std::uint64_t* moveCounter_ = nullptr;
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_;
  mutable Vector3 worldScale_ = Vector3::one();
};

}  // namespace engine
