// One battle frame on one device, offline: ten AI ships sailing and steering, about a hundred
// long-range balls in flight at all times with their smoke, splashes, explosions and hits,
// fires burning on every hull and the bow waves. Prints the CPU time per frame (and its
// share of a 60 Hz frame) and the heap allocations per frame in steady state, which the
// pools make zero, with the coroutine frame pool's reserve and peak.
//
// The bare kernel: the same frames recorded, then what they asked of Bullet done again
// directly on the same Bullet world (the collider poses set, the segments cast, the collision
// passes of the physics steps). battle_frame_vs_kernel is the frame's time over the kernel's,
// both over the same recorded frames.

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>
#include <time.h>

#include "HeapCounter.h"
#include "engine/core/Engine.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipTemplates.h"
#include "game/battle/weapons/Gun.h"
#include "game/battle/weapons/ParticleEfects.h"
#include "game/match/MatchController.h"
#include "game/scenes/BattleSkeleton.h"
#include "game/scenes/BattleTemplates.h"
#include "game/shared/ArgRanges.h"
#include "game/shared/PhotonNetwork.h"
#include "net/Clock.h"


namespace {

using engine::Vector3;

constexpr int kShips = 10;
constexpr int kBallsInFlight = 100;
constexpr float kRing = 250.0f;   // each ship circles its own point on a ring this wide
constexpr float kCircle = 45.0f;  // round its point at this distance, clear of its neighbours

struct QuietMatch : engine::Component, game::MatchController {};

struct DeviceClock final : net::Clock {
  const engine::Device* device = nullptr;
  double now() const override { return device->time().time; }
};

class Battle {
 public:
  Battle() : device({.name = "bench", .seed = 3, .logLevel = "off"}) {
    engine::Device::Scope scope(device);
    clock.device = &device;
    device.local<game::PhotonNetwork>().configure({.clock = &clock});
    game::registerBattleTemplates(device);
    game::registerShipTemplates(device);
    game::BattleSkeleton skeleton = game::buildBattleSkeleton(device.scene());
    skeleton.scripts->AddComponent<QuietMatch>();
    skeleton.camera->transform().SetPositionAndRotation({0, 60, -20}, engine::Quaternion::Euler(60, 0, 0));
    auto& net = device.local<game::PhotonNetwork>();
    net.setOfflineMode(true);
    net.CreateRoom({.maxPlayers = 1});
    const char* classes[] = {"AI_nina", "AI_empress", "AI_black_pearl", "AI_chinese_junk", "AI_hms_surprise"};
    for (int i = 0; i < kShips; ++i) {
      engine::GameObject* o = net.InstantiateSceneObject(classes[i % 5], {0, -100.0f * (i + 1), 0}, engine::Quaternion::identity());
      ships.push_back(o->GetComponent<game::ShipController>());
    }
    device.step();
    for (int i = 0; i < kShips; ++i) {
      game::ShipController& s = *ships[static_cast<std::size_t>(i)];
      s.setSpeed(8.0f);
      s.setRotationSpeed(12.0f);
      // The spawn call carries the health, and only a health the game can have is taken.
      s.setHealth(game::limits::kMaxHealth);
      std::vector<game::Gun*> guns;
      s.gameObject().GetComponentsInChildren<game::Gun>(guns, true);
      for (game::Gun* g : guns)
        if (g->ThisGun == game::GunType::LongRangeGun) decks.push_back(g);
      decks.back()->setDamage(20);
      decks.back()->setMaxRange(2000);
      // Points a tenth of the ring apart; each ship starts on its own circle.
      float a = 2.0f * engine::Mathf::PI * static_cast<float>(i) / kShips;
      anchors.emplace_back(kRing * std::cos(a), 0.0f, kRing * std::sin(a));
      engine::GameObject& place = device.scene().CreateGameObject("spawn");
      place.transform().SetPositionAndRotation(anchors.back() + Vector3(kCircle, 0, 0), engine::Quaternion::identity());
      s.RespawnShip(place.transform());
      device.scene().Destroy(place);
      // Then more than the battle can take from it, so that every ship sails to the end.
      s.setHealth(1000000000);
      s.setCurentHealth(1000000000);
      // Three fires on every hull.
      auto* fx = game::ParticleEfects::Instance();
      for (int f = 0; f < 3; ++f) {
        engine::GameObject* fire = fx->GetBurningSpot();
        fire->transform().SetParent(s.Flames.get(), false);
        fire->transform().setLocalPosition({0, 2, -3.0f + 3.0f * static_cast<float>(f)});
      }
    }
  }

  // One frame: keep the balls flying, steer now and then, step the device.
  void frame() {
    {
      engine::Device::Scope scope(device);
      // The balls in flight are the ones leaving a trail (only long-range balls fly here): a
      // count the game keeps, where a walk over the pool would put the benchmark's own
      // hundred look-ups into the frame's time.
      int active = static_cast<int>(game::ParticleEfects::Instance()->smokeTrails().size());
      for (int n = 0; n < 2 && active < kBallsInFlight; ++n, ++active) fire();
      if (++frames % 6 == 0) steer(static_cast<int>(frames / 6 % kShips));
    }
    device.step();
  }

  engine::Device::Scope scope() { return engine::Device::Scope(device); }
  engine::physics_detail::BulletWorld& bullet() { return device.local<engine::PhysicsWorld>().bullet(); }
  // Ships still sailing: a ship that never took its spawn call stands where it was put.
  int shipsSailing() {
    engine::Device::Scope s(device);
    int n = 0;
    for (std::size_t i = 0; i < ships.size(); ++i)
      n += Vector3::Distance(ships[i]->transform().position(), anchors[i] + Vector3(kCircle, 0, 0)) > 1.0f;
    return n;
  }
  int ballsInFlight() {
    engine::Device::Scope s(device);
    int active = 0;
    for (const auto& o : game::ParticleEfects::Instance()->LongRangeBalls) active += o && o->activeSelf();
    return active;
  }

 private:
  void fire() {
    int from = shots % kShips;
    int to = (shots + 3) % kShips;
    ++shots;
    game::ShipController& target = *ships[static_cast<std::size_t>(to)];
    Vector3 aim = target.transform().position() + target.transform().forward() * (target.Speed() * 3.0f);
    // Every other shot at the target's hull, the rest into the sea around it.
    if (shots % 2) {
      // Drawn one at a time: the order of a call's arguments is the compiler's to choose.
      const float z = engine::Random::Range(-40.0f, 40.0f);
      aim += Vector3(engine::Random::Range(-40.0f, 40.0f), 0, z);
    }
    decks[static_cast<std::size_t>(from)]->ShootLongRange(aim, false);
  }
  // Each ship, once a second, steers to a point a sixth of the way on round its circle.
  void steer(int i) {
    game::ShipController& s = *ships[static_cast<std::size_t>(i)];
    Vector3 anchor = anchors[static_cast<std::size_t>(i)];
    Vector3 rel = s.transform().position() - anchor;
    float a = std::atan2(rel.z, rel.x) + 1.0f;
    s.StartShipRotation(anchor + Vector3(kCircle * std::cos(a), 0, kCircle * std::sin(a)));
  }

  DeviceClock clock;
  engine::Device device;
  std::vector<game::ShipController*> ships;
  std::vector<game::Gun*> decks;
  std::vector<Vector3> anchors;
  int shots = 0;
  long frames = 0;
};

double threadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Where every collider stands, taken before a recorded frame.
using Poses = std::unordered_map<btCollisionObject*, btTransform>;
void takePoses(btDiscreteDynamicsWorld& world, Poses& poses) {
  poses.clear();
  const btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) poses.emplace(objects[i], objects[i]->getWorldTransform());
}

// Puts the colliders the frame moved back where they stood before it, so the replay moves
// them as the frame did (the same broadphase updates), not onto the poses they already have.
void rewindPoses(btDiscreteDynamicsWorld& world, const engine::physics_detail::BulletTrace& trace, const Poses& before) {
  for (const auto& [object, pose] : trace.poses) {
    auto it = before.find(object);
    if (it == before.end()) continue;
    object->setWorldTransform(it->second);
    world.updateSingleAabb(object);
  }
}

// What the recorded frame asked of Bullet, done directly: every pose set again (from where
// the frame found it; the last one of each collider is its pose now, so the world is left as
// it was), a collision pass per physics step, and every segment cast for its nearest hit
// with the same cast algorithm (without the game's layer mask).
void replayBare(btDiscreteDynamicsWorld& world, const engine::physics_detail::BulletTrace& trace) {
  for (const auto& [object, pose] : trace.poses) {
    object->setWorldTransform(pose);
    world.updateSingleAabb(object);
  }
  for (int i = 0; i < trace.steps; ++i) world.performDiscreteCollisionDetection();
  for (const auto& [from, to] : trace.rays) {
    btCollisionWorld::ClosestRayResultCallback nearest(from, to);
    nearest.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // as the game casts
    world.rayTest(from, to, nearest);
    benchmark::DoNotOptimize(nearest.m_closestHitFraction);
  }
}

struct KernelFigures {
  double frameSeconds = 0, kernelSeconds = 0;
  std::size_t poses = 0, rays = 0;
  int steps = 0, frames = 0;
};
KernelFigures kernel;
engine::SequenceFrameStats sequenceFrames;

double allocsPerFrame = -1;
double newsPerFrame = -1;
double cpuPerFrame = 0;
int inFlight = 0;
int sailing = 0;

void BM_BattleFrame(benchmark::State& state) {
  Battle battle;
  // Warm-up, a minute of battle: the pools, the sound voices and every vector reach their
  // working size.
  for (int i = 0; i < 60 * 60; ++i) battle.frame();
  // Counted from the end of the first timed frame: the benchmark library sets itself up
  // when its loop starts.
  std::size_t before = 0, beforeMalloc = 0;
  std::clock_t cpu = 0;
  std::int64_t frames = -1;
  for (auto _ : state) {
    battle.frame();
    if (++frames == 0) {
      before = bench::operatorNews();
      beforeMalloc = bench::mallocs();
      cpu = std::clock();
    }
  }
  cpuPerFrame = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC / static_cast<double>(frames);
  newsPerFrame = static_cast<double>(bench::operatorNews() - before) / static_cast<double>(frames);
  // With the malloc hook every heap allocation is a malloc (operator new included).
  allocsPerFrame = bench::kCountsMalloc ? static_cast<double>(bench::mallocs() - beforeMalloc) / static_cast<double>(frames)
                                 : newsPerFrame;
  inFlight = battle.ballsInFlight();
  sailing = battle.shipsSailing();
  sequenceFrames = engine::sequenceFrameStats();

  // The same kind of frames again, each recorded and then replayed bare.
  engine::physics_detail::BulletTrace trace;
  trace.poses.reserve(4096);
  trace.rays.reserve(4096);
  constexpr int kKernelFrames = 1000;
  Poses posesBefore;
  for (int i = 0; i < kKernelFrames; ++i) {
    trace.clear();
    takePoses(battle.bullet().bare(), posesBefore);
    battle.bullet().setTrace(&trace);
    const double t0 = threadCpu();
    battle.frame();
    const double t1 = threadCpu();
    battle.bullet().setTrace(nullptr);
    double t2 = 0, t3 = 0;
    {
      auto s = battle.scope();
      rewindPoses(battle.bullet().bare(), trace, posesBefore);
      t2 = threadCpu();
      replayBare(battle.bullet().bare(), trace);
      t3 = threadCpu();
    }
    kernel.frameSeconds += t1 - t0;
    kernel.kernelSeconds += t3 - t2;
    kernel.poses += trace.poses.size();
    kernel.rays += trace.rays.size();
    kernel.steps += trace.steps;
    ++kernel.frames;
  }
  state.counters["allocs_per_frame"] = allocsPerFrame;
  state.counters["balls_in_flight"] = inFlight;
}
BENCHMARK(BM_BattleFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("balls_in_flight=%d ships_sailing=%d of %d\n", inFlight, sailing, kShips);
  // Against the 60 Hz frame a phone has.
  std::printf("cpu_us_per_frame=%.1f frame_budget_share=%.4f\n", cpuPerFrame * 1e6, cpuPerFrame * 60.0);
  std::printf("operator_new_per_frame=%g\n", newsPerFrame);
  std::printf("allocs_per_frame=%g goal=0\n", allocsPerFrame);
  std::printf("sequence_frames_reserved=%zu sequence_frames_peak=%zu sequence_frame_blocks=%zu\n", sequenceFrames.reserved,
              sequenceFrames.peak, sequenceFrames.blocks);
  const double frames = kernel.frames > 0 ? kernel.frames : 1;
  std::printf("kernel_frames=%d poses_per_frame=%.1f casts_per_frame=%.1f steps_per_frame=%.3f\n", kernel.frames,
              static_cast<double>(kernel.poses) / frames, static_cast<double>(kernel.rays) / frames,
              kernel.steps / frames);
  std::printf("battle_frame_us=%.1f goal<=50 kernel_us=%.1f\n", kernel.frameSeconds / frames * 1e6,
              kernel.kernelSeconds / frames * 1e6);
  std::printf("battle_frame_vs_kernel=%.2f goal<=2.5\n",
              kernel.kernelSeconds > 0 ? kernel.frameSeconds / kernel.kernelSeconds : 0.0);
  return 0;
}
