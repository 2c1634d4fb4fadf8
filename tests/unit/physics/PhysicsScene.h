#pragma once
// Pieces of a sea battle scene for the physics and navigation tests: the sea box, box-shaped
// islands, ships with a kinematic body and trigger hulls, and a component that writes down
// every contact hook it hears.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace salvo_test {

using namespace engine;

inline constexpr int kShipLayer = 8;
inline constexpr int kLandLayer = 9;

// A closed box of triangles around `center`: an island as a mesh.
inline TriangleMesh boxMesh(Vector3 center, Vector3 size) {
  Vector3 h = size * 0.5f;
  TriangleMesh m;
  for (int i = 0; i < 8; ++i)
    m.vertices.push_back(center + Vector3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
  // Two triangles per face, wound outwards.
  m.triangles = {0, 2, 1, 1, 2, 3,  4, 5, 6, 5, 7, 6,  0, 1, 4, 1, 5, 4,
                 2, 6, 3, 3, 6, 7,  0, 4, 2, 2, 4, 6,  1, 3, 5, 3, 7, 5};
  return m;
}

// The sea surface: a large box whose top face is at height 0.
inline GameObject& makeSea(Scene& scene, float halfSize = 500.0f) {
  GameObject& sea = scene.CreateGameObject("WaterProDaytime");
  sea.setTag("Water");
  sea.setLayer(Layers::Water);
  sea.transform().setPosition({0, -0.5f, 0});
  sea.AddComponent<BoxCollider>(Vector3{halfSize * 2, 1, halfSize * 2});
  return sea;
}

// Land tagged "Mountain": a mesh island rising from below the water to `size.y - 2`.
inline GameObject& makeIsland(Scene& scene, Vector3 center, Vector3 size, const char* name = "island") {
  GameObject& island = scene.CreateGameObject(name);
  island.setTag("Mountain");
  island.setLayer(kLandLayer);
  island.transform().setPosition(center);
  island.AddComponent<MeshCollider>(boxMesh({0, size.y * 0.5f - 2.0f, 0}, size));
  return island;
}

// A ship as the game builds one: a kinematic body on the root, a trigger capsule hull along Z
// below it, tagged "Ship".
inline GameObject& makeShip(Scene& scene, const char* name, Vector3 at, float hullLength = 12.0f) {
  GameObject& ship = scene.CreateGameObject(name);
  ship.transform().setPosition(at);
  ship.AddComponent<Rigidbody>().setIsKinematic(true);
  GameObject& hull = ship.CreateChild("hull");
  hull.setTag("Ship");
  hull.setLayer(kShipLayer);
  hull.transform().setLocalPosition({0, 1, 0});
  hull.AddComponent<CapsuleCollider>(2.0f, hullLength, CapsuleAxis::Z).setTrigger(true);
  return ship;
}

struct ContactEvent {
  std::string kind;   // "trigger" or "collision"
  std::string self;   // the object whose component heard it
  std::string other;  // the other collider's object
  Collision collision{};
  int frame = 0;
};

// Writes down every contact hook its object hears, into a list the test keeps.
class ContactLog : public Component {
 public:
  explicit ContactLog(std::vector<ContactEvent>& events) : events_(events) {}
  void OnTriggerEnter(Collider& other) override {
    events_.push_back({"trigger", gameObject().name(), other.gameObject().name(), {}, Time::frameCount()});
  }
  void OnCollisionEnter(const Collision& c) override {
    events_.push_back({"collision", gameObject().name(), c.gameObject->name(), c, Time::frameCount()});
  }

 private:
  std::vector<ContactEvent>& events_;
};

inline int countOf(const std::vector<ContactEvent>& events, const std::string& kind, const std::string& self,
                   const std::string& other) {
  int n = 0;
  for (const auto& e : events) n += e.kind == kind && e.self == self && e.other == other;
  return n;
}

}  // namespace salvo_test
