/*
 * Treats the local values as the source and the world values as a cache filled on demand. Setters
 * of world values convert into the parent's space and end in a local setter, which pushes
 * dirtiness down through markDirty; reads bring the parent chain up to date through refresh and
 * refreshRotation. SetParent reads the world pose, moves the transform between child lists through
 * attach, then marks it dirty.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

thread_local std::uint64_t reparentCount = 0;

// A zero divisor gives 0 instead of infinity or NaN: (4, 3, 5) by (2, 0, 1) is (2, 0, 5). A
// flattened axis therefore cannot spread bad numbers.
Vector3 divideSafe(Vector3 a, Vector3 b) {
  auto d = [](float x, float y) { return y != 0.0f ? x / y : 0.0f; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

}  // namespace

void Transform::markDirty() {
  // A dirty transform's whole subtree is dirty already, so the walk stops there.
  if (dirty_) return;
  dirty_ = true;
  // Moves only on the step from clean to dirty, so several sets with no read between them count as
  // one change.
  ++version_;
  if (moveCounter_) ++*moveCounter_;
  for (Transform* c : children_) c->markDirty();
}

void Transform::refresh() const {
  if (!dirty_) return;
  if (parent_) {
    // Checked here: a parent that is up to date (a ball's projectile, a ship) is the common case.
    if (parent_->dirty_ || parent_->rotationStale_) parent_->refreshRotation();
    worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_);
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    // The parent's rotation had to be current for the position, but this one's product is put off
    // until someone asks.
    rotationStale_ = true;
  } else {
    worldRotation_ = localRotation_;
    worldPosition_ = localPosition_;
    worldScale_ = localScale_;
    rotationStale_ = false;
  }
  dirty_ = false;
}

// Works with refresh as a pair that climbs the chain. A root leaves refresh with its rotation
// current, so past the second check parent_ is not null.
void Transform::refreshRotation() const {
  if (dirty_) refresh();
  if (!rotationStale_) return;
  // The parent chain has not changed since the position was worked out: a change would have
  // made this transform dirty again.
  if (parent_->dirty_ || parent_->rotationStale_) parent_->refreshRotation();
  worldRotation_ = parent_->worldRotation_ * localRotation_;
  rotationStale_ = false;
}

void Transform::setLocalPosition(Vector3 p) {
  localPosition_ = p;
  markDirty();
}

void Transform::setLocalRotation(Quaternion r) {
  localRotation_ = r.normalized();
  markDirty();
}

void Transform::setLocalScale(Vector3 s) {
  localScale_ = s;
  markDirty();
}

Vector3 Transform::lossyScale() const {
  if (dirty_) refresh();
  return worldScale_;
}

void Transform::setPosition(Vector3 p) {
  setLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::setRotation(Quaternion r) {
  setLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * r : r);
}

// Both conversions depend on the parent alone, so neither undoes the other, and the second set
// finds the transform already dirty.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
  setPosition(p);
  setRotation(r);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  if (dirty_ || rotationStale_) refreshRotation();
  return worldPosition_ + worldRotation_ * Vector3::Scale(worldScale_, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  if (dirty_ || rotationStale_) refreshRotation();
  // Undoes TransformPoint in reverse order: offset, rotation, then scale. On an axis with zero
  // world scale the result is 0.
  return divideSafe(Quaternion::Inverse(worldRotation_) * (world - worldPosition_), worldScale_);
}

void Transform::Translate(Vector3 delta, Space space) {
  if (space == Space::Self) delta = rotation() * delta;
  setPosition(position() + delta);
}

// A Self turn multiplies on the right of the local rotation, about the object's own axes; a World
// turn multiplies on the left of the world rotation.
void Transform::Rotate(Vector3 e, Space space) {
  Quaternion q = Quaternion::Euler(e);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
  Vector3 d = worldPoint - position();
  // A point at the transform's own position gives no direction, so the rotation stays as it was.
  if (d.sqrMagnitude() == 0.0f) return;
  setRotation(Quaternion::LookRotation(d, up));
}

std::uint64_t Transform::reparents() { return reparentCount; }

// Moves only the links: the old list must hold this transform, and the caller must mark it dirty
// afterwards, since the cached world values still belong to the old parent.
void Transform::attach(Transform* newParent) {
  ++reparentCount;
  Scene& scene = gameObject_->scene();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  } else {
    scene.removeRoot(*gameObject_);
  }
  parent_ = newParent;
  if (parent_)
    parent_->children_.push_back(this);
  else
    scene.addRoot(*gameObject_);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // A transform cannot go below itself.
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) return;
  // Read before attach, while the old parent chain still defines them.
  Vector3 pos = position();
  Quaternion rot = rotation();
  Vector3 scale = lossyScale();
  attach(newParent);
  if (worldPositionStays) {
    Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one();
    // World scale 6 under a parent of scale 2 becomes local scale 3. It is written directly
    // because the marking on the next line covers it.
    localScale_ = divideSafe(scale, parentScale);
    markDirtyAfterMove();
    setRotation(rot);
    setPosition(pos);
  } else {
    markDirtyAfterMove();
  }
  gameObject_->hierarchyChanged();
}

void Transform::markDirtyAfterMove() {
  dirty_ = false;  // force the walk even if this node was dirty before the move
  markDirty();
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

// Takes the first child with each name and does not go back to try a later one of the same name.
// An empty path gives null, and a trailing slash is ignored: "a/" finds "a".
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->gameObject_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
  }
  return t == this ? nullptr : const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
  const auto& sib = parent_ ? parent_->children_ : gameObject_->scene().rootTransforms();
  auto it = std::find(sib.begin(), sib.end(), this);
  // If the transform is not in the list, this is the list's size.
  return static_cast<int>(it - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& sib = parent_ ? parent_->children_ : gameObject_->scene().rootTransforms();
  auto it = std::find(sib.begin(), sib.end(), this);
  if (it == sib.end()) return;
  sib.erase(it);
  // Clamped after the removal, so the index counts places among the other siblings. In a list of
  // four, index 4 becomes 3, the end; SetAsLastSibling relies on this.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  auto& sib = parent_ ? parent_->children_ : gameObject_->scene().rootTransforms();
  SetSiblingIndex(static_cast<int>(sib.size()));
}

}  // namespace engine
