#pragma once
// Whole free-for-all games on the virtual network: each device loads the real battle scene
// with the real content and plays it as the game does (match controller, map, AI ships).
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/battle/ai/AI.h"
#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/battle/weapons/Gun.h"
#include "game/match/PhotonController.h"
#include "game/menu/PlayerStats.h"
#include "game/scenes/GameContent.h"
#include "game/shared/App42Data.h"
#include "game/shared/PhotonNetwork.h"
#include "support/SimWorld.h"

namespace game_sim {

inline std::filesystem::path contentDir() {
  if (const char* root = std::getenv("SALVO_DATA_ROOT"); root && *root) return root;
  return std::filesystem::path(__FILE__).parent_path() / "../../../data";
}

// A device's set-up: the game's content, a captain's name, the battle scene.
inline auto battle(const char* captain, game::BattleSetup setup = {.mapSeconds = 300, .pauseSeconds = 10}) {
  return [captain, setup](engine::Device& d) {
    game::registerGameContent(d, contentDir());
    game::PlayerStats::setIME(captain);
    game::startBattle(d, setup);
  };
}

template <class Fn>
auto on(engine::Device& d, Fn fn) {
  engine::Device::Scope scope(d);
  return fn();
}

inline game::PhotonNetwork& netOf(engine::Device& d) { return d.local<game::PhotonNetwork>(); }

inline game::ShipGameStats* myStats(engine::Device& d) {
  engine::GameObject* my = game::App42Data::of(d).MY_SHIP.get();
  return my ? my->GetComponent<game::ShipGameStats>() : nullptr;
}

// In a room, with its own ship placed on the water.
inline bool playing(engine::Device& d) {
  engine::GameObject* my = game::App42Data::of(d).MY_SHIP.get();
  return netOf(d).inRoom() && my && my->activeInHierarchy() && my->transform().position().y > -1.0f;
}

// The ships this device holds, by captain name: points, kills, deaths.
inline std::map<std::string, std::array<int, 3>> scoreboard(engine::Device& d) {
  std::map<std::string, std::array<int, 3>> out;
  for (const auto& ref : game::App42Data::of(d).ALL_SHIPS)
    if (engine::GameObject* o = ref.get())
      if (auto* s = o->GetComponent<game::ShipGameStats>()) out[s->Name] = {s->Points(), s->Kills(), s->Deaths()};
  return out;
}

// This device's AI ships, by view number.
inline std::map<int, game::ShipController*> aiShips(engine::Device& d) {
  std::map<int, game::ShipController*> out;
  for (const auto& ref : game::App42Data::of(d).ALL_SHIPS)
    if (engine::GameObject* o = ref.get())
      if (auto* c = o->GetComponent<game::ShipController>(); c && c->IsAi)
        out[o->GetComponent<game::PhotonView>()->viewID()] = c;
  return out;
}

}  // namespace game_sim
