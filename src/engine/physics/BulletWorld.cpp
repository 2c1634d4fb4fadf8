#include "engine/physics/BulletWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::physics_detail {
namespace {

static_assert(sizeof(Vector3) == 3 * sizeof(btScalar), "mesh vertices are handed to Bullet as they are");

// Which kind of entry a Bullet object stands for (its user index); the user pointer is the entry.
constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;

// Solid colliders report a collision from this close, as a resting body keeps a hair's gap.
constexpr btScalar kContactOffset = 0.01f;
constexpr float kMinExtent = 1e-4f;

ColliderEntry* colliderEntryOf(const btCollisionObject* o) {
  return o->getUserIndex() == kColliderTag ? static_cast<ColliderEntry*>(o->getUserPointer()) : nullptr;
}
BodyEntry* bodyEntryOf(const btCollisionObject* o) {
  return o->getUserIndex() == kBodyTag ? static_cast<BodyEntry*>(o->getUserPointer()) : nullptr;
}

// The collider behind a Bullet object; `index` picks the child of a dynamic body's compound.
Collider* colliderOf(const btCollisionObject* o, int index) {
  if (ColliderEntry* e = colliderEntryOf(o)) return e->collider;
  BodyEntry* b = bodyEntryOf(o);
  if (!b || b->children.empty()) return nullptr;
  if (index < 0 || index >= static_cast<int>(b->children.size())) index = 0;
  return b->children[static_cast<std::size_t>(index)]->collider;
}

Vector3 centerOf(const Collider& c) {
  switch (c.kind()) {
    case ColliderKind::Box: return static_cast<const BoxCollider&>(c).center();
    case ColliderKind::Sphere: return static_cast<const SphereCollider&>(c).center();
    case ColliderKind::Capsule: return static_cast<const CapsuleCollider&>(c).center();
    case ColliderKind::Mesh: return Vector3::zero();
  }
  return Vector3::zero();
}

btTransform worldPose(const Collider& c) {
  const Transform& t = c.transform();
  return btTransform(toBt(t.rotation()), toBt(t.TransformPoint(centerOf(c))));
}

btTransform bodyPose(const Rigidbody& b) {
  const Transform& t = b.transform();
  return btTransform(toBt(t.rotation()), toBt(t.position()));
}

Vector3 absScale(Vector3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

bool samePose(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
         std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

// Makes the entry's Bullet shape for the collider at the object's scale `s`.
void buildShape(ColliderEntry& e, Vector3 s, bool convexOnly) {
  e.shape.reset();
  e.meshArrays.reset();
  e.mesh.reset();
  const Collider& c = *e.collider;
  s = absScale(s);
  switch (c.kind()) {
    case ColliderKind::Box: {
      Vector3 size = absScale(Vector3::Scale(static_cast<const BoxCollider&>(c).size(), s)) * 0.5f;
      e.shape = std::make_unique<btBoxShape>(
          btVector3(std::max(size.x, kMinExtent), std::max(size.y, kMinExtent), std::max(size.z, kMinExtent)));
      break;
    }
    case ColliderKind::Sphere: {
      float r = std::fabs(static_cast<const SphereCollider&>(c).radius()) * std::max({s.x, s.y, s.z});
      e.shape = std::make_unique<btSphereShape>(std::max(r, kMinExtent));
      break;
    }
    case ColliderKind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      const int axis = static_cast<int>(cap.direction());
      const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
      const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
      const float r = std::max(std::fabs(cap.radius()) * across, kMinExtent);
      // Bullet's height is the distance between the centres of the two end spheres.
      const float h = std::max(std::fabs(cap.height()) * along - 2.0f * r, 0.0f);
      if (axis == 0)
        e.shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (axis == 1)
        e.shape = std::make_unique<btCapsuleShape>(r, h);
      else
        e.shape = std::make_unique<btCapsuleShapeZ>(r, h);
      break;
    }
    case ColliderKind::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(c).mesh();
      if (!mesh || mesh->empty()) return;
      if (convexOnly) {
        auto hull = std::make_unique<btConvexHullShape>(&mesh->vertices[0].x, static_cast<int>(mesh->vertices.size()),
                                                        static_cast<int>(sizeof(Vector3)));
        hull->setLocalScaling(toBt(s));
        e.shape = std::move(hull);
        return;
      }
      e.mesh = mesh;
      // Bullet only reads the arrays; its interface just is not const.
      e.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
          mesh->triangleCount(), const_cast<int*>(mesh->triangles.data()), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(mesh->vertices.size()), const_cast<btScalar*>(&mesh->vertices[0].x),
          static_cast<int>(sizeof(Vector3)));
      e.meshArrays->setScaling(toBt(s));
      e.shape = std::make_unique<btBvhTriangleMeshShape>(e.meshArrays.get(), true, true);
      break;
    }
  }
}

// From the shape of the body's solid colliders; a body without any turns like a unit cube.
btVector3 inertiaOf(const BodyEntry& b, btScalar mass) {
  btVector3 inertia(0, 0, 0);
  if (b.compound && !b.children.empty()) b.compound->calculateLocalInertia(mass, inertia);
  if (inertia.fuzzyZero()) inertia = btVector3(1, 1, 1) * (mass / 6.0f);
  return inertia;
}

bool live(const Component& c) { return !c.destroyPending() && !c.gameObject().destroyPending(); }

bool isDynamic(const BodyEntry* b) { return b && !b->rigidbody->isKinematic(); }

// `spare` lends its storage: steady play delivers touches without touching the heap.
template <class Fn>
void notify(Collider& c, Rigidbody* body, std::vector<Component*>& spare, Fn fn) {
  // Handlers may add components or destroy things: take the list first. A handler that
  // delivers again finds `spare` empty and makes its own.
  std::vector<Component*> targets = std::move(spare);
  targets.clear();
  auto take = [&](GameObject& o) {
    for (const auto& comp : o.components()) targets.push_back(comp.get());
  };
  take(c.gameObject());
  if (body && &body->gameObject() != &c.gameObject()) take(body->gameObject());
  for (Component* t : targets)
    if (t->isActiveAndEnabled() && !t->destroyPending()) fn(*t);
  spare = std::move(targets);
}

}  // namespace

// Pairs worth a narrow test: never two colliders of one body, never two static colliders,
// and two solid colliders only when one of them is moved by the physics.
bool BulletWorld::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  struct Side {
    const BodyEntry* body = nullptr;
    bool trigger = false;
    bool dynamicSolid = false;
  };
  auto side = [](btBroadphaseProxy* p) {
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (ColliderEntry* e = colliderEntryOf(o)) return Side{e->body, e->trigger, false};
    return Side{bodyEntryOf(o), false, true};
  };
  Side a = side(p0), b = side(p1);
  if (a.body && a.body == b.body) return false;
  if (!a.body && !b.body) return false;
  if (!a.trigger && !b.trigger && !a.dynamicSolid && !b.dynamicSolid) return false;
  return !layersIgnored(static_cast<const btCollisionObject*>(p0->m_clientObject),
                        static_cast<const btCollisionObject*>(p1->m_clientObject));
}

// A dynamic body's compound stands on its body's object's layer.
bool BulletWorld::PairFilter::layersIgnored(const btCollisionObject* a, const btCollisionObject* b) const {
  auto layerOf = [](const btCollisionObject* o) {
    if (ColliderEntry* e = colliderEntryOf(o)) return e->collider->gameObject().layer();
    return bodyEntryOf(o)->rigidbody->gameObject().layer();
  };
  return ignores(layerOf(a), layerOf(b));
}

void BulletWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32 || filter_.ignores(a, b) == ignore) return;
  const std::uint32_t bitA = 1u << a, bitB = 1u << b;
  auto& rowA = filter_.ignored[static_cast<std::size_t>(a)];
  auto& rowB = filter_.ignored[static_cast<std::size_t>(b)];
  rowA = ignore ? rowA | bitB : rowA & ~bitB;
  rowB = ignore ? rowB | bitA : rowB & ~bitA;
  // Pairs already overlapping were let through under the old rule: everything joins the
  // broadphase again at the next sync.
  for (auto& e : colliders_) e->needsRebuild = true;
  for (auto& body : bodies_) body->needsRebuild = true;
  entriesChanged_ = true;
}

BulletWorld::BulletWorld() {
  world_.setGravity(btVector3(0, -9.81f, 0));
  world_.getPairCache()->setOverlapFilterCallback(&filter_);
}

BulletWorld::~BulletWorld() {
  for (auto& e : colliders_) {
    e->collider->transform().setMoveCounter(nullptr);
    detach(*e);
    e->collider->entry_ = nullptr;
  }
  for (auto& b : bodies_) {
    b->rigidbody->transform().setMoveCounter(nullptr);
    teardownBody(*b);
    b->rigidbody->entry_ = nullptr;
  }
}

// ---- registration ---------------------------------------------------------------------------

void BulletWorld::add(Collider& c) {
  if (c.entry_) return;
  auto e = std::make_unique<ColliderEntry>();
  e->collider = &c;
  c.entry_ = e.get();
  colliders_.push_back(std::move(e));
  watch(c.transform());
  entriesChanged_ = true;
}

void BulletWorld::remove(Collider& c) {
  ColliderEntry* e = c.entry_;
  if (!e) return;
  detach(*e);
  c.entry_ = nullptr;
  forgetPairs(c.instanceId());
  std::erase_if(colliders_, [e](const auto& p) { return p.get() == e; });
  unwatchUnlessUsed(c.transform());
  entriesChanged_ = true;
}

void BulletWorld::watch(Transform& t) { t.setMoveCounter(&moves_); }

void BulletWorld::unwatchUnlessUsed(Transform& t) {
  for (const auto& e : colliders_)
    if (&e->collider->transform() == &t) return;
  for (const auto& b : bodies_)
    if (&b->rigidbody->transform() == &t) return;
  t.setMoveCounter(nullptr);
}

void BulletWorld::shapeChanged(Collider& c) {
  if (!c.entry_) return;
  c.entry_->needsRebuild = true;
  entriesChanged_ = true;
}

void BulletWorld::add(Rigidbody& rb) {
  if (rb.entry_) return;
  auto b = std::make_unique<BodyEntry>();
  b->rigidbody = &rb;
  rb.entry_ = b.get();
  bodies_.push_back(std::move(b));
  watch(rb.transform());
  structureDirty_ = true;
  entriesChanged_ = true;
}

void BulletWorld::remove(Rigidbody& rb) {
  BodyEntry* b = rb.entry_;
  if (!b) return;
  teardownBody(*b);
  // Its colliders stay; they become static or join a body further up.
  for (auto& e : colliders_)
    if (e->body == b) {
      detach(*e);
      e->body = nullptr;
      e->needsRebuild = true;
    }
  rb.entry_ = nullptr;
  std::erase_if(bodies_, [b](const auto& p) { return p.get() == b; });
  unwatchUnlessUsed(rb.transform());
  structureDirty_ = true;
  entriesChanged_ = true;
}

void BulletWorld::kinematicChanged(Rigidbody& rb) {
  if (!rb.entry_) return;
  rb.entry_->needsRebuild = true;
  structureDirty_ = true;
  entriesChanged_ = true;
}

void BulletWorld::bodyChanged(Rigidbody& rb) {
  BodyEntry* b = rb.entry_;
  if (!b || !b->body) return;
  btRigidBody& body = *b->body;
  body.setMassProps(rb.mass(), inertiaOf(*b, rb.mass()));
  body.updateInertiaTensor();
  body.setDamping(1.0f - std::exp(-rb.drag()), 1.0f - std::exp(-rb.angularDrag()));
  if (rb.useGravity()) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(world_.getGravity());
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  body.activate(true);
}

// ---- building -------------------------------------------------------------------------------

BodyEntry* BulletWorld::findBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (const auto& b : bodies_)
      if (&b->rigidbody->gameObject() == &t->gameObject()) return b.get();
  return nullptr;
}

void BulletWorld::teardownBody(BodyEntry& b) {
  b.needsRebuild = true;
  if (!b.body) return;
  // The next build starts from where this one was going.
  b.rigidbody->velocity_ = fromBt(b.body->getLinearVelocity());
  b.rigidbody->angularVelocity_ = fromBt(b.body->getAngularVelocity()) * Mathf::Rad2Deg;
  world_.removeRigidBody(b.body.get());
  b.body.reset();
  b.compound.reset();
  for (ColliderEntry* child : b.children) child->childIndex = -1;
}

void BulletWorld::detach(ColliderEntry& e) {
  if (e.object && trace_)
    std::erase_if(trace_->poses, [&](const auto& p) { return p.first == e.object.get(); });
  if (e.object) {
    world_.removeCollisionObject(e.object.get());
    e.object.reset();
  }
  if (e.isChild && e.body) {
    // The compound still points at this child's shape: take the body down before it goes.
    teardownBody(*e.body);
    std::erase(e.body->children, &e);
  }
  e.isChild = false;
  e.childIndex = -1;
}

void BulletWorld::rebuildCollider(ColliderEntry& e) {
  detach(e);
  e.needsRebuild = false;
  e.poseDirty = true;
  Collider& c = *e.collider;
  e.scale = c.transform().lossyScale();
  e.trigger = c.isTrigger();
  e.body = findBody(c);
  const bool child = isDynamic(e.body) && !e.trigger;
  buildShape(e, e.scale, child);
  if (!e.shape) return;
  if (child) {
    e.isChild = true;
    e.body->children.push_back(&e);
    teardownBody(*e.body);
    return;
  }
  e.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *e.object;
  o.setCollisionShape(e.shape.get());
  int flags = e.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.setUserIndex(kColliderTag);
  o.setUserPointer(&e);
  o.forceActivationState(DISABLE_DEACTIVATION);
  o.setWorldTransform(worldPose(c));
  world_.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
}

void BulletWorld::rebuildBody(BodyEntry& b) {
  teardownBody(b);
  b.needsRebuild = false;
  Rigidbody& rb = *b.rigidbody;
  if (rb.isKinematic()) return;  // its colliders stand on their own and follow the transform

  const std::uint64_t version = rb.transform().version();
  const btTransform pose = bodyPose(rb);
  const btTransform inverse = pose.inverse();
  b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
  for (std::size_t i = 0; i < b.children.size(); ++i) {
    ColliderEntry& child = *b.children[i];
    child.childIndex = static_cast<int>(i);
    child.childPose = inverse * worldPose(*child.collider);
    b.compound->addChildShape(child.childPose, child.shape.get());
  }
  if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
  btCollisionShape* shape = b.children.empty() ? static_cast<btCollisionShape*>(b.empty.get()) : b.compound.get();

  btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, shape, inertiaOf(b, rb.mass()));
  info.m_startWorldTransform = pose;
  info.m_linearDamping = 1.0f - std::exp(-rb.drag());
  info.m_angularDamping = 1.0f - std::exp(-rb.angularDrag());
  b.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *b.body;
  body.setUserIndex(kBodyTag);
  body.setUserPointer(&b);
  if (!rb.useGravity()) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  world_.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  body.setLinearVelocity(toBt(rb.velocity_));
  body.setAngularVelocity(toBt(rb.angularVelocity_ * Mathf::Deg2Rad));

  // Small, fast debris would pass through the sea between two steps: sweep it.
  if (!b.children.empty()) {
    btVector3 lo, hi;
    b.compound->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    btScalar smallest = std::max(std::min({half.x(), half.y(), half.z()}), btScalar(kMinExtent));
    body.setCcdMotionThreshold(smallest);
    body.setCcdSweptSphereRadius(smallest * 0.8f);
  }
  b.version = version;
}

void BulletWorld::updatePose(ColliderEntry& e) {
  e.poseDirty = false;
  e.version = e.collider->transform().version();
  if (!e.shape) return;
  if (e.isChild) {
    BodyEntry& b = *e.body;
    if (!b.body || e.childIndex < 0) return;
    btTransform rel = b.body->getWorldTransform().inverse() * worldPose(*e.collider);
    if (samePose(rel, e.childPose)) return;
    e.childPose = rel;
    b.compound->updateChildTransform(e.childIndex, rel, true);
    world_.updateSingleAabb(b.body.get());
    return;
  }
  e.object->setWorldTransform(worldPose(*e.collider));
  world_.updateSingleAabb(e.object.get());
  if (trace_) trace_->poses.emplace_back(e.object.get(), e.object->getWorldTransform());
}

void BulletWorld::dropDestroyed() {
  // Destroy takes effect at the end of the frame, but a doomed collider is out of the world now.
  for (std::size_t i = colliders_.size(); i-- > 0;)
    if (!live(*colliders_[i]->collider)) remove(*colliders_[i]->collider);
  for (std::size_t i = bodies_.size(); i-- > 0;)
    if (!live(*bodies_[i]->rigidbody)) remove(*bodies_[i]->rigidbody);
}

void BulletWorld::syncNow() {
  const std::uint64_t destroyMarks = Scene::destroyMarks();
  // Only a mark for destruction, or a collider or body that came since, can leave a doomed one
  // in the world.
  if (entriesChanged_ || destroyMarks != destroyMarksSynced_) dropDestroyed();
  // A collider can find itself on another body only after a body came, went or switched, or
  // some transform changed its parent.
  const std::uint64_t reparents = Transform::reparents();
  const bool bodiesMayDiffer = structureDirty_ || reparents != reparentsSynced_;
  for (auto& p : colliders_) {
    ColliderEntry& e = *p;
    const Transform& t = e.collider->transform();
    if (!structureDirty_ && !e.needsRebuild && t.version() == e.version) continue;
    e.poseDirty = true;
    if (e.needsRebuild) continue;
    // Moved: it may also have been re-parented onto another body, or rescaled.
    if (bodiesMayDiffer) {
      BodyEntry* body = findBody(*e.collider);
      const bool child = isDynamic(body) && !e.trigger && e.shape;
      if (body != e.body || child != e.isChild) {
        e.needsRebuild = true;
        continue;
      }
    }
    if (!Vector3::ApproxEqual(t.lossyScale(), e.scale)) e.needsRebuild = true;
  }
  structureDirty_ = false;
  for (auto& e : colliders_)
    if (e->needsRebuild) rebuildCollider(*e);
  for (auto& b : bodies_)
    if (b->needsRebuild) rebuildBody(*b);
  for (auto& b : bodies_) {
    if (!b->body) continue;
    const Transform& t = b->rigidbody->transform();
    if (t.version() == b->version) continue;
    // Moved by its transform: the body jumps there.
    b->version = t.version();
    btTransform pose = bodyPose(*b->rigidbody);
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    b->body->activate(true);
    world_.updateSingleAabb(b->body.get());
  }
  for (auto& e : colliders_)
    if (e->poseDirty) updatePose(*e);
  // Reading poses moves nothing, so what was seen above is all there is.
  entriesChanged_ = false;
  movesSynced_ = moves_;
  destroyMarksSynced_ = destroyMarks;
  reparentsSynced_ = reparents;
}

// ---- stepping -------------------------------------------------------------------------------

void BulletWorld::step(float dt) {
  sync();
  for (auto& b : bodies_)
    if (b->body) b->velocityBeforeStep = b->body->getLinearVelocity();
  world_.stepSimulation(dt, 0, dt);
  if (trace_) ++trace_->steps;
  writeBack();
  collectTouches();

  // New pairs, in pair order; the rest keep touching without a word.
  entering_.clear();
  for (const Touch& t : touches_)
    if (!std::binary_search(touching_.begin(), touching_.end(), PairKey{t.idA, t.idB})) entering_.push_back(t);
  touching_.clear();
  for (const Touch& t : touches_) touching_.emplace_back(t.idA, t.idB);

  // Handlers may start another query (and so a sync) or remove colliders; the list is ours.
  std::vector<Touch> entering = std::move(entering_);
  for (const Touch& t : entering) deliver(t);
  entering.clear();
  entering_ = std::move(entering);
}

void BulletWorld::writeBack() {
  for (auto& b : bodies_) {
    if (!b->body || !b->body->isActive()) continue;
    const btTransform& w = b->body->getWorldTransform();
    Transform& t = b->rigidbody->transform();
    t.SetPositionAndRotation(fromBt(w.getOrigin()), fromBt(w.getRotation()));
    (void)t.position();  // a read, so that the next move is seen as one
    b->version = t.version();
  }
}

void BulletWorld::collectTouches() {
  touches_.clear();
  auto velocityOf = [](const BodyEntry* b) {
    if (!b) return Vector3::zero();
    return b->body ? fromBt(b->velocityBeforeStep) : b->rigidbody->velocity_;
  };
  const int manifolds = dispatcher_.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& p = m->getContactPoint(k);
      Collider* a = colliderOf(m->getBody0(), p.m_index0);
      Collider* b = colliderOf(m->getBody1(), p.m_index1);
      if (!a || !b || a == b || !a->entry_ || !b->entry_) continue;
      const bool trigger = a->entry_->trigger || b->entry_->trigger;
      if (p.getDistance() > (trigger ? btScalar(0) : kContactOffset)) continue;
      BodyEntry* ba = a->entry_->body;
      BodyEntry* bb = b->entry_->body;
      // The point on the side that stands still (the water's surface under falling debris),
      // else between the two surfaces.
      const bool stillA = !ba || !ba->body, stillB = !bb || !bb->body;
      const btVector3 point = stillA && !stillB   ? p.getPositionWorldOnA()
                              : stillB && !stillA ? p.getPositionWorldOnB()
                                                  : (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
      Touch t{a->instanceId(),
              b->instanceId(),
              a,
              b,
              ba ? ba->rigidbody : nullptr,
              bb ? bb->rigidbody : nullptr,
              trigger,
              fromBt(point),
              fromBt(p.m_normalWorldOnB),
              velocityOf(ba),
              velocityOf(bb)};
      if (t.idA > t.idB) {
        std::swap(t.idA, t.idB);
        std::swap(t.a, t.b);
        std::swap(t.bodyA, t.bodyB);
        std::swap(t.velocityA, t.velocityB);
        t.normal = -t.normal;
      }
      touches_.push_back(t);
    }
  }
  // One touch per pair: the first contact found stands for it.
  auto key = [](const Touch& t) { return PairKey{t.idA, t.idB}; };
  // A stable insertion sort: a step has few touches, and std::stable_sort would take a
  // temporary buffer from the heap every step.
  for (std::size_t i = 1; i < touches_.size(); ++i) {
    Touch t = touches_[i];
    std::size_t j = i;
    for (; j > 0 && key(t) < key(touches_[j - 1]); --j) touches_[j] = touches_[j - 1];
    touches_[j] = t;
  }
  touches_.erase(std::unique(touches_.begin(), touches_.end(), [&](const Touch& x, const Touch& y) { return key(x) == key(y); }),
                 touches_.end());
}

void BulletWorld::deliver(const Touch& t) {
  // A collider that left the world since (an earlier handler removed it) hears of nothing more.
  if (!t.a->entry_ || !t.b->entry_ || !live(*t.a) || !live(*t.b)) return;
  Collider& a = *t.a;
  Collider& b = *t.b;
  if (t.trigger) {
    notify(a, t.bodyA, listeners_, [&](Component& c) { c.OnTriggerEnter(b); });
    notify(b, t.bodyB, listeners_, [&](Component& c) { c.OnTriggerEnter(a); });
    return;
  }
  const Collision onA{&b, &b.gameObject(), t.bodyB, t.point, t.normal, t.velocityB - t.velocityA};
  const Collision onB{&a, &a.gameObject(), t.bodyA, t.point, -t.normal, t.velocityA - t.velocityB};
  notify(a, t.bodyA, listeners_, [&](Component& c) { c.OnCollisionEnter(onA); });
  notify(b, t.bodyB, listeners_, [&](Component& c) { c.OnCollisionEnter(onB); });
}

void BulletWorld::forgetPairs(std::uint64_t id) {
  std::erase_if(touching_, [id](const PairKey& k) { return k.first == id || k.second == id; });
}

// ---- queries --------------------------------------------------------------------------------

namespace {

struct NearestHit : btCollisionWorld::RayResultCallback {
  explicit NearestHit(LayerMask m) : mask(m) { m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (ColliderEntry* e = colliderEntryOf(o)) return mask.Contains(e->collider->gameObject().layer());
    return true;  // a dynamic body: its children are told apart in addSingleResult
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = colliderOf(r.m_collisionObject, index);
    if (!c || !mask.Contains(c->gameObject().layer())) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  LayerMask mask;
  Collider* collider = nullptr;
  btVector3 normal{0, 0, 0};
};

// The hit of a cast from `from` to `to` that found `result`.
void describeHit(const NearestHit& result, Vector3 from, Vector3 to, RaycastHit& hit) {
  Collider& c = *result.collider;
  const float fraction = result.m_closestHitFraction;
  hit.point = Vector3::LerpUnclamped(from, to, fraction);
  hit.normal = fromBt(result.normal).normalized();
  hit.distance = Vector3::Distance(from, to) * fraction;
  hit.collider = &c;
  hit.transform = &c.transform();
  hit.root = &c.transform().root();
}

}  // namespace

bool BulletWorld::raycast(Vector3 from, Vector3 to, LayerMask mask, RaycastHit& hit) {
  sync();
  NearestHit result(mask);
  // Kept as Bullet takes them: most casts hit nothing, and then nothing else is needed.
  const btVector3 a = toBt(from), b = toBt(to);
  world_.rayTest(a, b, result);
  if (trace_) trace_->rays.emplace_back(a, b);
  if (!result.collider) return false;
  describeHit(result, from, to, hit);
  const Collider& c = *result.collider;
  hit.rigidbody = c.entry_ && c.entry_->body ? c.entry_->body->rigidbody : nullptr;
  return true;
}

Bounds BulletWorld::bounds(const Collider& c) {
  sync();
  ColliderEntry* e = c.entry_;
  if (!e || !e->shape) return {c.transform().position(), Vector3::zero()};
  btVector3 lo, hi;
  e->shape->getAabb(worldPose(c), lo, hi);
  return Bounds::FromMinMax(fromBt(lo), fromBt(hi));
}

Rigidbody* BulletWorld::attachedBody(const Collider& c) {
  sync();
  return c.entry_ && c.entry_->body ? c.entry_->body->rigidbody : nullptr;
}

btRigidBody* BulletWorld::dynamicBody(Rigidbody& rb) {
  if (!rb.entry_ || rb.isKinematic()) return nullptr;
  sync();
  return rb.entry_ ? rb.entry_->body.get() : nullptr;
}

}  // namespace engine::physics_detail
