// How far the copies of a ship drift from the owner's ship: three phones on the virtual
// network (--latency-ms and --jitter-ms one way on every link), the owner tapping random
// steering points (often several within one second), for --seconds of play. With neither
// flag it measures both links the goals are set for, 100 +- 20 ms and then 200 +- 50 ms; the
// second's lines carry the suffix "_200ms". Every frame each
// phone's ship position is recorded with that phone's server time; a copy is compared with
// the owner at the owner's sample times (the copy's track interpolated to the same server
// time). Prints "drift_max_m=X drift_p99_m=Y".
//
// And where the drift comes from, each in metres of the ship's path (speed x time) so that
// they compare with the drift:
//   server_time_error_ms_p99: each copy's server time against the relay's clock, every frame;
//   fast_forward_overshoot_m_p99: how far the 0.02 s fast-forward of a course change runs past
//     the message's true lag;
//   switch_skew_m_p99: how far apart in time the owner and a copy take up a new steering
//     point (frame quantisation of the one-second switch, plus the server-time error).
//
//   bench_sync_drift --latency-ms 100 --jitter-ms 20 --seconds 120 --seed 1
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/battle/ship/Steering.h"
#include "sim/battle/BattleWorld.h"

namespace {

using battle_sim::matchOf;
using battle_sim::on;
using battle_sim::setUpBattleDevice;
using battle_sim::shipOf;
using engine::Device;
using engine::Vector3;

struct Link {
  double latencyMs, jitterMs;
  const char* suffix;  // on the printed names, so that each link's lines stay apart
  double driftGoalM;
  bool serverTimeGoal;  // the 5 ms goal is set for the usual link only
};
const Link kNormalLink{100, 20, "", 0.5, true};
const Link kSlowLink{200, 50, "_200ms", 1.0, false};

struct Options {
  std::vector<Link> links{kNormalLink, kSlowLink};
  double seconds = 120;
  std::uint64_t seed = 1;
};
Options options;

struct Sample {
  double serverTime;
  Vector3 position;
};

struct Result {
  float max = 0, p99 = 0;
  std::size_t samples = 0;
  int taps = 0;
  double serverTimeErrorMsP99 = 0, serverTimeErrorMsMax = 0;
  double overshootP99 = 0, switchSkewP99 = 0;  // seconds
  float speed = 0;
  bool measured = false;  // false when a --benchmark_filter left this link out
};

double p99Of(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(v.size())))];
}

// The copy's position at server time t, between its two samples around t.
bool at(const std::vector<Sample>& track, double t, Vector3& out) {
  auto it = std::lower_bound(track.begin(), track.end(), t, [](const Sample& s, double v) { return s.serverTime < v; });
  if (it == track.begin() || it == track.end()) return false;
  const Sample& b = *it;
  const Sample& a = *(it - 1);
  double span = b.serverTime - a.serverTime;
  if (span <= 0 || span > 0.1) return false;  // a gap: no honest comparison
  out = Vector3::LerpUnclamped(a.position, b.position, static_cast<float>((t - a.serverTime) / span));
  return true;
}

Result measure(const Link& conditions) {
  salvo::test::SimWorld world(options.seed);
  net::LinkConditions link{.latency = conditions.latencyMs / 1000.0, .jitter = conditions.jitterMs / 1000.0};
  Device& owner = world.addDevice("owner", link, 0.0, [](Device& d) { setUpBattleDevice(d); });
  world.runUntil([&] { return matchOf(owner).joined; }, 10);
  std::vector<Device*> copies;
  for (int i = 0; i < 2; ++i) {
    copies.push_back(&world.addDevice("copy" + std::to_string(i), link, 3.0 * (i + 1),
                                      [](Device& d) { setUpBattleDevice(d, [](battle_sim::SimMatch& m) { m.shipTemplate.clear(); }); }));
  }
  world.runUntil([&] { return matchOf(*copies[0]).joined && matchOf(*copies[1]).joined; }, 10);
  int view = on(owner, [&] { return matchOf(owner).myShip->GetComponent<game::PhotonView>()->viewID(); });
  world.run(3.0f);  // placed everywhere

  std::vector<Sample> ownerTrack;
  std::vector<std::vector<Sample>> copyTracks(copies.size());
  auto record = [&](Device& d, std::vector<Sample>& track) {
    game::ShipController* s = shipOf(d, view);
    if (s) track.push_back({d.local<game::PhotonNetwork>().time(), s->transform().position()});
  };
  engine::RandomGenerator rng(options.seed * 7919 + 1);
  Result r;
  r.speed = on(owner, [&] { return shipOf(owner, view)->Speed(); });
  // Server-time errors, fast-forward overshoots, and when each device took up each new point.
  std::vector<double> timeErrors, overshoots;
  std::vector<Vector3> tapped;
  std::vector<std::vector<double>> takenAt(copies.size() + 1);  // [device][tap], owner last
  std::vector<std::size_t> nextTaken(copies.size() + 1, 0);
  for (Device* c : copies)
    on(*c, [&, c] {
      c->local<game::PhotonNetwork>().setCallTrace([&, c](int v, std::string_view name, net::ActorId, double sent) {
        if (v != view || name != "startShipRotation") return;
        // What the fast-forward covers on a straight course, against the lag it was given.
        const float lag = static_cast<float>(c->local<game::PhotonNetwork>().time() - sent);
        if (!(lag > 0)) return;
        game::steering::Pose pose{{}, engine::Quaternion::identity()};
        game::steering::fastForward(pose, {0, 0, 1e6f}, 1.0f, 0.0f, lag);
        overshoots.push_back(static_cast<double>(pose.position.z - lag));
      });
      return 0;
    });
  // The true time at which device d first steers for tap k's point.
  auto watchSwitch = [&](Device& d, std::size_t slot) {
    game::ShipController* s = shipOf(d, view);
    std::size_t& k = nextTaken[slot];
    while (s && k < tapped.size() && Vector3::Distance(s->shipDirection, tapped[k]) < 1e-3f) {
      takenAt[slot].push_back(world.relayTime());
      ++k;
    }
  };
  double nextTap = 0.5;
  const int frames = static_cast<int>(options.seconds * 60.0);
  for (int f = 0; f < frames; ++f) {
    double t = f / 60.0;
    if (t >= nextTap) {
      on(owner, [&] {
        game::ShipController& ship = *shipOf(owner, view);
        Vector3 p = ship.transform().position();
        // Anywhere around the ship, and back towards the middle when it strays far.
        // Drawn one at a time: the order of a call's arguments is the compiler's to choose.
        Vector3 toward;
        if (p.magnitude() > 800) {
          toward = -p.normalized() * 300.0f;
        } else {
          const float z = rng.range(-400.0f, 400.0f);
          toward = Vector3(rng.range(-400.0f, 400.0f), 0, z);
        }
        ship.StartShipRotation(p + toward);
        tapped.push_back(p + toward);
        return 0;
      });
      ++r.taps;
      // Half the taps come within a second of the one before.
      nextTap = t + (rng.value() < 0.5f ? rng.range(0.1f, 1.0f) : rng.range(1.0f, 4.0f));
    }
    world.frame();
    record(owner, ownerTrack);
    for (std::size_t i = 0; i < copies.size(); ++i) record(*copies[i], copyTracks[i]);
    watchSwitch(owner, copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
      watchSwitch(*copies[i], i);
      timeErrors.push_back(std::fabs(copies[i]->local<game::PhotonNetwork>().time() - world.relayTime()) * 1000.0);
    }
  }
  for (Device* c : copies) c->local<game::PhotonNetwork>().setCallTrace({});
  std::vector<double> skews;
  for (std::size_t i = 0; i < copies.size(); ++i)
    for (std::size_t k = 0; k < takenAt[i].size() && k < takenAt[copies.size()].size(); ++k)
      skews.push_back(std::fabs(takenAt[i][k] - takenAt[copies.size()][k]));
  r.serverTimeErrorMsP99 = p99Of(timeErrors);
  r.serverTimeErrorMsMax = timeErrors.empty() ? 0 : *std::max_element(timeErrors.begin(), timeErrors.end());
  r.overshootP99 = p99Of(overshoots);
  r.switchSkewP99 = p99Of(skews);

  std::vector<float> distances;
  for (const Sample& s : ownerTrack)
    for (const auto& track : copyTracks) {
      Vector3 p;
      if (at(track, s.serverTime, p)) distances.push_back(Vector3::Distance(s.position, p));
    }
  std::sort(distances.begin(), distances.end());
  r.samples = distances.size();
  if (!distances.empty()) {
    r.max = distances.back();
    r.p99 = distances[std::min(distances.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(distances.size())))];
  }
  return r;
}

std::vector<Result> results;

void BM_SyncDrift(benchmark::State& state, const Link& link, Result& result) {
  for (auto _ : state) result = measure(link);
  result.measured = true;
  state.counters["drift_max_m"] = result.max;
  state.counters["drift_p99_m"] = result.p99;
  state.counters["taps"] = result.taps;
}

void print(const Link& link, const Result& result) {
  const char* x = link.suffix;
  std::printf("latency_ms=%g jitter_ms=%g seconds=%g taps=%d samples=%zu\n", link.latencyMs, link.jitterMs,
              options.seconds, result.taps, result.samples);
  std::printf("drift_max_m%s=%.3f goal<%.1f drift_p99_m%s=%.3f\n", x, result.max, link.driftGoalM, x, result.p99);
  std::printf("server_time_error_ms_p99%s=%.2f%s server_time_error_ms_max%s=%.2f\n", x, result.serverTimeErrorMsP99,
              link.serverTimeGoal ? " goal<=5" : "", x, result.serverTimeErrorMsMax);
  const double v = result.speed;
  std::printf("speed_m_s=%.2f breakdown_m%s: server_time_p99=%.3f fast_forward_overshoot_p99=%.3f switch_skew_p99=%.3f\n",
              v, x, result.serverTimeErrorMsP99 / 1000.0 * v, result.overshootP99 * v, result.switchSkewP99 * v);
}

// Takes our own flags out of argv before Google Benchmark reads the rest.
bool parse(int& argc, char** argv) {
  Link given = kNormalLink;
  bool linkGiven = false;
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    auto value = [&](const char* name, double& v) {
      if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc) return false;
      char* end = nullptr;
      double parsed = std::strtod(argv[i + 1], &end);
      if (!end || *end != '\0' || end == argv[i + 1]) return false;
      v = parsed;
      ++i;
      return true;
    };
    double seed = static_cast<double>(options.seed);
    if (value("--latency-ms", given.latencyMs) || value("--jitter-ms", given.jitterMs)) {
      linkGiven = true;
      continue;
    }
    if (value("--seconds", options.seconds)) continue;
    if (value("--seed", seed)) {
      options.seed = static_cast<std::uint64_t>(seed);
      continue;
    }
    if (std::strncmp(argv[i], "--latency-ms", 12) == 0 || std::strncmp(argv[i], "--jitter-ms", 11) == 0 ||
        std::strncmp(argv[i], "--seconds", 9) == 0 || std::strncmp(argv[i], "--seed", 6) == 0) {
      std::fprintf(stderr, "%s needs a number\n", argv[i]);
      return false;
    }
    argv[out++] = argv[i];
  }
  argc = out;
  if (given.latencyMs < 0 || given.jitterMs < 0 || options.seconds <= 0) {
    std::fprintf(stderr, "latency and jitter must be 0 or more, seconds more than 0\n");
    return false;
  }
  // Either flag measures that one link (the other keeps its usual value), under the plain names.
  if (linkGiven) {
    const Link& goals = given.latencyMs >= kSlowLink.latencyMs ? kSlowLink : kNormalLink;
    given.driftGoalM = goals.driftGoalM;
    given.serverTimeGoal = goals.serverTimeGoal;
    options.links = {given};
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!parse(argc, argv)) return 2;
  results.resize(options.links.size());
  for (std::size_t i = 0; i < options.links.size(); ++i) {
    const Link& link = options.links[i];
    std::string name = "BM_SyncDrift/latency_ms:" + std::to_string(static_cast<int>(link.latencyMs)) +
                       "/jitter_ms:" + std::to_string(static_cast<int>(link.jitterMs));
    benchmark::RegisterBenchmark(name.c_str(), BM_SyncDrift, link, std::ref(results[i]))
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (std::size_t i = 0; i < options.links.size(); ++i)
    if (results[i].measured) print(options.links[i], results[i]);
  return 0;
}
