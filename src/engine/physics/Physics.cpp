/*
 * Forwards each free function to the PhysicsWorld of the current device. The world is looked up
 * again on every call and nothing is cached, so a change of current device takes effect at the
 * next call.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Device.h"

namespace engine::Physics {
namespace {
PhysicsWorld& world() { return Device::current().local<PhysicsWorld>(); }
}  // namespace

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RaycastHit& hit) {
  return world().Raycast(origin, direction, maxDistance, mask, hit);
}

bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask) {
  // The world's query needs somewhere to write, so this overload gives it a local hit that is
  // dropped.
  RaycastHit hit;
  return world().Raycast(origin, direction, maxDistance, mask, hit);
}

bool Linecast(Vector3 from, Vector3 to, LayerMask mask, RaycastHit& hit) { return world().Linecast(from, to, mask, hit); }

bool Linecast(Vector3 from, Vector3 to, LayerMask mask) {
  RaycastHit hit;
  return world().Linecast(from, to, mask, hit);
}

Vector3 gravity() { return world().gravity(); }
void setGravity(Vector3 g) { world().setGravity(g); }
void SyncTransforms() { world().SyncTransforms(); }

}  // namespace engine::Physics
