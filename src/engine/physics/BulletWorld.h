#pragma once
// The Bullet side of the physics world. Internal to the physics folder: only its .cpp files
// include this header (Bullet stays out of every public header).
//
// Every enabled collider has an entry. A collider of its own stands in the Bullet world as a
// collision object: static without a body, kinematic on a kinematic body, and for triggers
// of a dynamic body. The solid colliders of a dynamic body are the children of that body's
// compound shape instead, so that the body moves and collides as one.
//
// Changes are not applied at once: add, remove and setters mark entries, and sync() brings
// Bullet up to date (shapes, bodies, then poses from the transforms) before every query and
// every step.
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Bounds.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/TriangleMesh.h"

namespace engine {
class Component;
class Transform;
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 toBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct BodyEntry;

struct ColliderEntry {
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;  // null for a mesh collider without a mesh
  std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
  std::shared_ptr<const TriangleMesh> mesh;   // the arrays meshArrays reads
  std::unique_ptr<btCollisionObject> object;  // when the collider stands on its own
  BodyEntry* body = nullptr;                  // the body it belongs to, as built
  bool isChild = false;                       // a child of the body's compound shape
  int childIndex = -1;
  btTransform childPose = btTransform::getIdentity();  // relative to the body, while a child
  bool trigger = false;                                // as built
  Vector3 scale = Vector3::one();                      // the object's scale the shape was made for
  std::uint64_t version = ~std::uint64_t{0};           // transform version at the last pose sync
  bool needsRebuild = true;
  bool poseDirty = true;
};

struct BodyEntry {
  Rigidbody* rigidbody = nullptr;
  std::unique_ptr<btRigidBody> body;  // only while built as a dynamic body
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;   // the shape of a dynamic body without solid colliders
  std::vector<ColliderEntry*> children;  // its solid colliders, in compound order
  std::uint64_t version = ~std::uint64_t{0};
  btVector3 velocityBeforeStep{0, 0, 0};
  bool needsRebuild = true;
};

// What play asked of Bullet while it was recorded: the poses set on stand-alone colliders,
// the segments cast and the steps taken. Benchmarks replay it on the bare world to compare.
struct BulletTrace {
  std::vector<std::pair<btCollisionObject*, btTransform>> poses;
  std::vector<std::pair<btVector3, btVector3>> rays;
  int steps = 0;
  void clear() {
    poses.clear();
    rays.clear();
    steps = 0;
  }
};

class BulletWorld {
 public:
  BulletWorld();
  ~BulletWorld();
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  void add(Collider& c);
  void remove(Collider& c);
  void shapeChanged(Collider& c);
  void add(Rigidbody& b);
  void remove(Rigidbody& b);
  void kinematicChanged(Rigidbody& b);
  // Mass, drag or gravity of a built body.
  void bodyChanged(Rigidbody& b);

  // Inline, as every cast asks: most find nothing changed, moved or marked for destruction.
  void sync() {
    if (entriesChanged_ || moves_ != movesSynced_ || Scene::destroyMarks() != destroyMarksSynced_) syncNow();
  }
  void step(float dt);
  bool raycast(Vector3 from, Vector3 to, LayerMask mask, RaycastHit& hit);
  Bounds bounds(const Collider& c);
  Rigidbody* attachedBody(const Collider& c);
  // The Bullet body of a dynamic Rigidbody, made on demand; null when kinematic or out of the world.
  btRigidBody* dynamicBody(Rigidbody& b);

  // Layers outside 0..31 are never ignored.
  void ignoreLayerCollision(int a, int b, bool ignore);
  bool ignoresLayerCollision(int a, int b) const { return filter_.ignores(a, b); }

  // Records into `trace` until called with null.
  void setTrace(BulletTrace* trace) { trace_ = trace; }
  btDiscreteDynamicsWorld& bare() { return world_; }

  Vector3 gravity() const { return fromBt(world_.getGravity()); }
  void setGravity(Vector3 g) { world_.setGravity(toBt(g)); }

 private:
  struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    bool layersIgnored(const btCollisionObject* a, const btCollisionObject* b) const;
    bool ignores(int a, int b) const {
      return a >= 0 && a < 32 && b >= 0 && b < 32 && (ignored[static_cast<std::size_t>(a)] >> b & 1u);
    }
    std::uint32_t ignored[32] = {};  // bit b of ignored[a]: layers a and b never touch
  };
  // Two colliders that touched in the last step; `a` has the lower instance id.
  struct Touch {
    std::uint64_t idA = 0, idB = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;
    bool trigger = false;
    Vector3 point;
    Vector3 normal;  // from b towards a
    Vector3 velocityA, velocityB;
  };
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;

  BodyEntry* findBody(const Collider& c) const;
  void rebuildCollider(ColliderEntry& e);
  void rebuildBody(BodyEntry& b);
  void detach(ColliderEntry& e);
  void teardownBody(BodyEntry& b);
  void updatePose(ColliderEntry& e);
  void syncNow();
  void dropDestroyed();
  void writeBack();
  void collectTouches();
  void deliver(const Touch& t);
  void forgetPairs(std::uint64_t id);
  void watch(Transform& t);
  void unwatchUnlessUsed(Transform& t);

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  PairFilter filter_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};

  std::vector<std::unique_ptr<ColliderEntry>> colliders_;
  std::vector<std::unique_ptr<BodyEntry>> bodies_;
  bool structureDirty_ = false;  // a body came, went or switched: attachments need a look
  // What sync() saw last: when no entry changed, no watched transform moved and nothing was
  // marked for destruction since, Bullet is up to date and a query goes straight to it.
  bool entriesChanged_ = true;
  BulletTrace* trace_ = nullptr;
  std::uint64_t moves_ = 0;  // bumped by every move of a watched transform
  std::uint64_t movesSynced_ = ~std::uint64_t{0};
  std::uint64_t destroyMarksSynced_ = ~std::uint64_t{0};
  std::uint64_t reparentsSynced_ = ~std::uint64_t{0};

  std::vector<Touch> touches_;    // this step's, sorted by pair
  std::vector<Touch> entering_;   // this step's new pairs, in the order they are delivered
  std::vector<Component*> listeners_;  // kept between deliveries so that they do not allocate
  std::vector<PairKey> touching_; // pairs touching after the last step, sorted
};

}  // namespace engine::physics_detail
