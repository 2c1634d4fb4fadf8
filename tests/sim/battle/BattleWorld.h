#pragma once
// Battle devices on the virtual network: each has the battle templates, the ship templates,
// the battle skeleton and a small stand-in for the free-for-all match controller on
// "_Scripts" (it connects, joins or makes a room, creates and places the local ship,
// respawns it, and brings newcomers up to date as the match controller does). Used by the
// battle's sim tests and the copy drift benchmark.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/battle/ship/ShipTemplates.h"
#include "game/match/MatchController.h"
#include "game/scenes/BattleSkeleton.h"
#include "game/scenes/BattleTemplates.h"
#include "game/shared/App42Data.h"
#include "game/shared/Constants.h"
#include "game/shared/NetworkEvents.h"
#include "game/shared/PhotonNetwork.h"
#include "game/shared/PhotonView.h"
#include "support/SimWorld.h"

namespace battle_sim {

// Joins the room, sails its own ship from `spawnAt`, respawns it where told.
struct SimMatch : engine::Component, game::MatchController, game::NetworkEvents {
  std::string shipTemplate = "Etruscan";  // empty: no ship of its own
  std::string captain = "CAPTAIN";
  engine::Vector3 spawnAt;
  float spawnYaw = 0.0f;
  bool joined = false;
  engine::Ref<engine::GameObject> myShip;
  int spawnRequests = 0;
  int aiRespawns = 0;

  void Start() override { game::PhotonNetwork::ins().ConnectUsingSettings(game::Constants::PHOTON_VERSION); }
  void OnJoinedLobby() override { game::PhotonNetwork::ins().JoinRandomRoom(); }
  void OnPhotonRandomJoinFailed() override { game::PhotonNetwork::ins().CreateRoom({.maxPlayers = 10}); }
  void OnJoinedRoom() override {
    joined = true;
    if (shipTemplate.empty()) return;
    auto& net = game::PhotonNetwork::ins();
    engine::GameObject* ship = net.Instantiate(shipTemplate, {0, -100.0f * static_cast<float>(net.localActor()), 0},
                                               engine::Quaternion::identity());
    myShip = ship;
    game::App42Data::MY_SHIP() = ship;
    game::App42Data::MY_SHIP_NAME() = captain;
    ship->GetComponent<game::ShipGameStats>()->SetMyName(captain);
    StartCoroutine(placeAfter(1.0f, myShip));
  }
  void OnPhotonPlayerConnected(net::ActorId player) override {
    auto& net = game::PhotonNetwork::ins();
    if (net.isMasterClient())
      for (const auto& s : game::App42Data::ALL_SHIPS()) {
        auto* c = s ? s->GetComponent<game::ShipController>() : nullptr;
        if (!c || !c->IsAi) continue;
        s->GetComponent<game::ShipGameStats>()->sendMyStats(player);
        if (s->activeSelf()) c->SendMyShipStats(player);
      }
    if (myShip) {
      if (myShip->activeSelf()) myShip->GetComponent<game::ShipController>()->SendMyShipStats(player);
      myShip->GetComponent<game::ShipGameStats>()->sendMyStats(player);
    }
  }
  void StartSpawnShip(float t) override {
    ++spawnRequests;
    StartCoroutine(placeAfter(t, myShip));
  }
  void RespawnAiShip(float t, engine::GameObject& ship) override {
    ++aiRespawns;
    StartCoroutine(placeAfter(t, engine::Ref<engine::GameObject>(ship)));
  }

  // A spawn place at a pose.
  void place(game::ShipController& ship, engine::Vector3 at, float yaw) {
    engine::GameObject& p = scene().CreateGameObject("SpawnPlace");
    p.transform().SetPositionAndRotation(at, engine::Quaternion::Euler(0, yaw, 0));
    ship.RespawnShip(p.transform());
    scene().Destroy(p);
  }

 private:
  engine::Co placeAfter(float t, engine::Ref<engine::GameObject> ship) {
    co_await engine::waitSeconds(t);
    if (ship) place(*ship->GetComponent<game::ShipController>(), spawnAt, spawnYaw);
  }
};

// One battle device's set-up inside its scope.
inline void setUpBattleDevice(engine::Device& d, const std::function<void(SimMatch&)>& configure = {}) {
  game::registerBattleTemplates(d);
  game::registerShipTemplates(d);
  game::BattleSkeleton skeleton = game::buildBattleSkeleton(d.scene());
  auto& match = skeleton.scripts->AddComponent<SimMatch>();
  if (configure) configure(match);
}

inline SimMatch& matchOf(engine::Device& d) { return *d.scene().FindObjectOfType<SimMatch>(); }

// This device's copy of the ship with view number `view`, or null.
inline game::ShipController* shipOf(engine::Device& d, int view) {
  game::PhotonView* v = d.local<game::PhotonNetwork>().Find(view);
  return v ? v->GetComponent<game::ShipController>() : nullptr;
}

template <class Fn>
auto on(engine::Device& d, Fn fn) {
  engine::Device::Scope scope(d);
  return fn();
}

}  // namespace battle_sim
