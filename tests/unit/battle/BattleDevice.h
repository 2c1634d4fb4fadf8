#pragma once
// One headless device with a battle scene: the battle templates, the 30 ship templates from
// data/ships.json, the battle skeleton and a stand-in match controller on "_Scripts", and
// the network in offline mode with its clock on the device's own time, so that a run is
// exactly reproducible.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipTemplates.h"
#include "game/match/MatchController.h"
#include "game/scenes/BattleSkeleton.h"
#include "game/scenes/BattleTemplates.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonNetwork.h"
#include "net/Clock.h"

namespace battle_test {

// The match controller's stand-in: it records what the ships ask of it.
struct StandInMatch : engine::Component, game::MatchController {
  bool tutorial = false;
  bool level = false;
  std::vector<float> spawnRequests;
  std::vector<std::pair<float, engine::GameObject*>> aiRespawns;

  void StartSpawnShip(float t) override { spawnRequests.push_back(t); }
  void RespawnAiShip(float t, engine::GameObject& ship) override { aiRespawns.emplace_back(t, &ship); }
  bool IsTutorial() const override { return tutorial; }
  bool IsLevel() const override { return level; }
};

// The device's own time as the network's clock.
struct DeviceClock final : net::Clock {
  const engine::Device* device = nullptr;
  double now() const override { return device->time().time; }
};

class BattleDevice {
 public:
  explicit BattleDevice(std::string name = "battle") : device({.name = std::move(name), .logLevel = "off"}) {
    engine::Device::Scope scope(device);
    clock.device = &device;
    device.local<game::PhotonNetwork>().configure({.clock = &clock});
    game::registerBattleTemplates(device);
    EXPECT_TRUE(game::registerShipTemplates(device));
    skeleton = game::buildBattleSkeleton(device.scene());
    match = &skeleton.scripts->AddComponent<StandInMatch>();
    auto& net = device.local<game::PhotonNetwork>();
    net.setOfflineMode(true);
    net.CreateRoom({.maxPlayers = 1});
    device.step();
  }

  // Runs `fn` with this device current.
  template <class Fn>
  auto on(Fn fn) {
    engine::Device::Scope scope(device);
    return fn();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) device.step();
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

  // A networked ship from a template, put into play at a pose (its first frame has run).
  game::ShipController& ship(const std::string& templateName, engine::Vector3 at, float yaw = 0.0f) {
    game::ShipController* controller = on([&] {
      engine::GameObject* o =
          device.local<game::PhotonNetwork>().Instantiate(templateName, {0, -100, 0}, engine::Quaternion::identity());
      return o ? o->GetComponent<game::ShipController>() : nullptr;
    });
    EXPECT_NE(controller, nullptr) << templateName;
    frames(1);
    on([&] {
      engine::GameObject& place = device.scene().CreateGameObject("spawn");
      place.transform().SetPositionAndRotation(at, engine::Quaternion::Euler(0, yaw, 0));
      controller->RespawnShip(place.transform());
      device.scene().Destroy(place);
    });
    return *controller;
  }

  game::App42State& state() { return game::App42Data::of(device); }

  DeviceClock clock;
  engine::Device device;
  game::BattleSkeleton skeleton;
  StandInMatch* match = nullptr;
};

}  // namespace battle_test
