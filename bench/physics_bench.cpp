// The physics of a sea battle: cannonball line casts against a map with islands and ten
// ships, and the physics step of a full battle scene.
//
//   Linecasts        1000 ball segments per iteration; items_per_second is casts per second.
//   BattleStep       one 0.02 s physics step: 10 ships moved by their transforms (3 hull
//                    colliders each), 4 islands, the sea, 6 debris bodies falling and
//                    settling, 100 balls in flight (no colliders: balls use line casts).
//   BattleFrame      one frame of it at 60 fps: the ships move, every ball casts its segment,
//                    and the step runs.
// frame_share is the time of one iteration as a share of a 60 fps frame (1 = all of it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kShipLayer = 8;
constexpr int kLandLayer = 9;

TriangleMesh mountain(float radius, float height, int sides) {
  // A cone over a ring below the water: the shape of an island's mountain.
  TriangleMesh m;
  m.vertices.push_back({0, height, 0});
  for (int i = 0; i < sides; ++i) {
    float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
    m.vertices.push_back({radius * std::cos(a), -3.0f, radius * std::sin(a)});
  }
  for (int i = 0; i < sides; ++i) {
    int a = 1 + i, b = 1 + (i + 1) % sides;
    m.triangles.insert(m.triangles.end(), {0, b, a});
  }
  return m;
}

struct Battle {
  Device device{{.name = "bench", .logLevel = "off"}};
  Device::Scope scope{device};
  std::vector<GameObject*> ships;
  std::vector<GameObject*> debris;
  std::vector<Vector3> ballFrom, ballVelocity;
  std::mt19937 random{7};
  int frame = 0;

  Battle() {
    Scene& scene = device.scene();
    GameObject& sea = scene.CreateGameObject("WaterProDaytime");
    sea.setTag("Water");
    sea.setLayer(Layers::Water);
    sea.transform().setPosition({0, -0.5f, 0});
    sea.AddComponent<BoxCollider>(Vector3{1000, 1, 1000});
    const Vector3 islands[] = {{-150, 0, -120}, {160, 0, -90}, {-110, 0, 150}, {130, 0, 140}};
    for (Vector3 at : islands) {
      GameObject& island = scene.CreateGameObject("island");
      island.setTag("Mountain");
      island.setLayer(kLandLayer);
      island.transform().setPosition(at);
      island.AddComponent<MeshCollider>(mountain(45, 40, 48));
    }
    for (int i = 0; i < 10; ++i) {
      GameObject& ship = scene.CreateGameObject("ship");
      float a = 2.0f * Mathf::PI * static_cast<float>(i) / 10.0f;
      ship.transform().SetPositionAndRotation({80 * std::cos(a), 0, 80 * std::sin(a)}, Quaternion::Euler(0, i * 36.0f, 0));
      ship.AddComponent<Rigidbody>().setIsKinematic(true);
      GameObject& hull = ship.CreateChild("hull");
      hull.setTag("Ship");
      hull.setLayer(kShipLayer);
      hull.AddComponent<CapsuleCollider>(2.5f, 16.0f, CapsuleAxis::Z, Vector3{0, 1, 0}).setTrigger(true);
      GameObject& bow = ship.CreateChild("bow");
      bow.setTag("Ship");
      bow.setLayer(kShipLayer);
      bow.AddComponent<BoxCollider>(Vector3{3, 3, 4}, Vector3{0, 2, 7}).setTrigger(true);
      GameObject& stern = ship.CreateChild("stern");
      stern.setTag("Ship");
      stern.setLayer(kShipLayer);
      stern.AddComponent<BoxCollider>(Vector3{4, 4, 4}, Vector3{0, 2.5f, -7}).setTrigger(true);
      ships.push_back(&ship);
    }
    for (int i = 0; i < 6; ++i) {
      GameObject& part = scene.CreateGameObject("debris");
      part.AddComponent<BoxCollider>(Vector3{1, 0.5f, 2});
      part.AddComponent<Rigidbody>(5.0f);
      debris.push_back(&part);
      drop(part, i);
    }
    std::uniform_real_distribution<float> spread(-100, 100), speed(-30, 30);
    for (int i = 0; i < 100; ++i) {
      ballFrom.push_back({spread(random), 10 + std::abs(spread(random)) * 0.2f, spread(random)});
      ballVelocity.push_back({speed(random), 8, speed(random)});
    }
  }

  void drop(GameObject& part, int i) {
    part.transform().SetPositionAndRotation({-20.0f + 8.0f * static_cast<float>(i), 12, 5}, Quaternion::Euler(20, 30.0f * i, 10));
    part.GetComponent<Rigidbody>()->setVelocity({0, 4, 0});
  }

  void moveShips() {
    ++frame;
    for (std::size_t i = 0; i < ships.size(); ++i) {
      Transform& t = ships[i]->transform();
      t.Rotate({0, 10 * kFrame, 0});
      t.setPosition(t.position() + t.forward() * (8 * kFrame));
    }
    // Debris settles in about two seconds; drop it again so that it keeps falling.
    if (frame % 150 == 0)
      for (std::size_t i = 0; i < debris.size(); ++i) drop(*debris[i], static_cast<int>(i));
  }

  int castBalls() {
    int hits = 0;
    RaycastHit hit;
    const LayerMask mask = ~LayerMask::Of(Layers::IgnoreRaycast);
    for (std::size_t i = 0; i < ballFrom.size(); ++i) {
      Vector3 to = ballFrom[i] + ballVelocity[i] * kFrame;
      ballVelocity[i].y -= 10 * kFrame;
      if (Physics::Linecast(ballFrom[i], to, mask, hit) || to.y < -1) {
        ++hits;
        to = {ballFrom[i].x * 0.5f, 15, ballFrom[i].z * 0.5f};  // a new shot from over the fleet
        ballVelocity[i].y = 8;
      }
      ballFrom[i] = to;
    }
    return hits;
  }
};

// Wall time of the timed loop per iteration, as a share of one frame.
class FrameShare {
 public:
  explicit FrameShare(benchmark::State& state) : state_(state) {}
  ~FrameShare() {
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start_;
    if (state_.iterations() > 0)
      state_.counters["frame_share"] = spent.count() / static_cast<double>(state_.iterations()) / kFrame;
  }

 private:
  benchmark::State& state_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

void Linecasts(benchmark::State& state) {
  Battle battle;
  // Segments a ball covers in one frame, over the whole map, aimed at the fleet or not.
  std::mt19937 random{11};
  std::uniform_real_distribution<float> spread(-200, 200), height(0, 30), step(-1.5f, 1.5f);
  std::vector<std::pair<Vector3, Vector3>> segments;
  for (int i = 0; i < 1000; ++i) {
    Vector3 from{spread(random), height(random), spread(random)};
    if (i % 4 == 0) from = battle.ships[static_cast<std::size_t>(i / 4) % 10]->transform().position() + Vector3{step(random) * 4, 2, step(random) * 4};
    segments.emplace_back(from, from + Vector3{step(random), -std::abs(step(random)) - 0.5f, step(random)});
  }
  battle.device.local<PhysicsWorld>().SyncTransforms();
  const LayerMask mask = ~LayerMask::Of(Layers::IgnoreRaycast);
  RaycastHit hit;
  int hits = 0;
  {
    FrameShare share(state);
    for (auto _ : state) {
      for (const auto& [from, to] : segments) hits += Physics::Linecast(from, to, mask, hit);
      benchmark::DoNotOptimize(hits);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(segments.size()));
  state.counters["hits_per_1000"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(Linecasts)->Unit(benchmark::kMicrosecond);

void BattleStep(benchmark::State& state) {
  Battle battle;
  PhysicsWorld& world = battle.device.local<PhysicsWorld>();
  for (int i = 0; i < 60; ++i) {
    battle.moveShips();
    world.Simulate(0.02f);
  }
  FrameShare share(state);
  for (auto _ : state) {
    battle.moveShips();
    world.Simulate(0.02f);
  }
}
BENCHMARK(BattleStep)->Unit(benchmark::kMicrosecond);

void BattleFrame(benchmark::State& state) {
  Battle battle;
  PhysicsWorld& world = battle.device.local<PhysicsWorld>();
  int hits = 0;
  {
    FrameShare share(state);
    for (auto _ : state) {
      battle.moveShips();
      hits += battle.castBalls();
      world.Simulate(0.02f);
    }
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
