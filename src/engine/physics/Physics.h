/*
 * Declares free functions for rays, segments, gravity and transform syncing, and pulls in the
 * collider and body headers so that one include is enough for game code. The overloads without a
 * RaycastHit answer only yes or no.
 */
#pragma once
// The physics queries of the current device (Device::current()), as game code calls them.
#include <limits>

#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::Physics {

// As a ray length this passes the world's range test and is then cut to
// PhysicsWorld::kMaxRayLength.
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

// See PhysicsWorld::Raycast and PhysicsWorld::Linecast.
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask mask, RaycastHit& hit);
// Only this form has defaults; asking for a hit means naming distance and mask.
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
             LayerMask mask = LayerMask::DefaultRaycastLayers());
bool Linecast(Vector3 from, Vector3 to, LayerMask mask, RaycastHit& hit);
bool Linecast(Vector3 from, Vector3 to, LayerMask mask = LayerMask::DefaultRaycastLayers());

Vector3 gravity();
void setGravity(Vector3 g);
void SyncTransforms();

}  // namespace engine::Physics
