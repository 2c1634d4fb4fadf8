/*
 * Copies the state of a battle out of one device's objects into plain values, then turns those
 * values into JSON or a text table. Collect is the one step that touches the device: it walks the
 * ship list, then the scene's map, then the teams. The two writers read the copy alone, so they
 * give the same result even after ships have been destroyed. Whatever a ship, map or team object
 * does not supply keeps its default from the header.
 */
#include "game/match/BattleReport.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/battle/ship/ShipController.h"
#include "game/battle/ship/ShipGameStats.h"
#include "game/match/BattleMap.h"
#include "game/match/PhotonTeam.h"
#include "game/shared/App42Data.h"
#include "game/shared/SceneInstance.h"
#include "game/shared/PhotonNetwork.h"
#include "game/shared/PlayerText.h"

namespace game {

BattleReport BattleReport::Collect(engine::Device& device) {
  engine::Device::Scope scope(device);
  auto& net = device.local<PhotonNetwork>();
  BattleReport report;
  report.serverTime = net.time();
  report.localActor = net.localActor();
  report.masterActor = net.masterClient();
  for (const auto& ref : App42Data::of(device).ALL_SHIPS) {
    engine::GameObject* o = ref.get();
    // A list entry can outlive its ship; such an entry is skipped, so the report may hold fewer
    // ships than the list.
    if (!o) continue;
    Ship s;
    if (auto* view = o->GetComponent<PhotonView>()) {
      s.view = view->viewID();
      if (const net::ViewRecord* record = net.client().findView(view->viewID())) s.templateName = record->templateName;
    }
    // The object's own name stands in when there is no view, no record for it, or a record without
    // a template name.
    if (s.templateName.empty()) s.templateName = o->name();
    s.active = o->activeInHierarchy();
    s.position = o->transform().position();
    if (auto* ship = o->GetComponent<ShipController>()) {
      s.health = ship->CurentHealth();
      s.team = ship->Team;
    }
    if (auto* stats = o->GetComponent<ShipGameStats>()) {
      s.name = stats->Name;
      s.points = stats->Points();
      s.kills = stats->Kills();
      s.deaths = stats->Deaths();
    }
    report.ships.push_back(std::move(s));
  }
  // MapsIndex is already 0 before anything is built, so CurrentMap is tested too; otherwise the
  // report would name map 0 instead of -1.
  if (const BattleMap* map = device.scene().FindObjectOfType<BattleMap>(); map && map->CurrentMap) {
    report.mapIndex = map->MapsIndex;
    report.mapSecondsLeft = map->GetMapTimeInSeconds();
    report.betweenMaps = map->IsMapRestarting;
  }
  if (PhotonTeam* team = SceneInstance<PhotonTeam>::get(device)) {
    report.teamBattle = true;
    for (const TeamEntry& e : team->TeamRed) report.red.push_back(e->PhotonID);
    for (const TeamEntry& e : team->TeamBlue) report.blue.push_back(e->PhotonID);
    if (team->winner()) report.winner = static_cast<int>(*team->winner());
  }
  return report;
}

nlohmann::json BattleReport::toJson() const {
  nlohmann::json ships = nlohmann::json::array();
  auto side = [](int team) { return team == 0 ? "red" : "blue"; };
  for (const Ship& s : this->ships) {
    // The JSON library makes an object of a brace list whose elements are all pairs starting with
    // a string, and an array of other lists, so the position comes out as [x, y, z].
    ships.push_back({{"view", s.view},
                     {"template", s.templateName},
                     {"name", s.name},
                     {"active", s.active},
                     {"health", s.health},
                     {"position", {s.position.x, s.position.y, s.position.z}},
                     {"points", s.points},
                     {"kills", s.kills},
                     {"deaths", s.deaths}});
    if (teamBattle) ships.back()["team"] = side(s.team);
  }
  nlohmann::json out = {{"server_time", serverTime}, {"local_actor", localActor}, {"master_actor", masterActor}, {"ships", ships},
      {"map", {{"index", mapIndex}, {"seconds_left", mapSecondsLeft}, {"between_maps", betweenMaps}}}};
  if (teamBattle) {
    out["teams"] = {{"red", red}, {"blue", blue}};
    out["winner"] = winner ? nlohmann::json(side(*winner)) : nlohmann::json(nullptr);
  }
  return out;
}

std::string BattleReport::scoreboardText() const {
  std::vector<const Ship*> order;
  for (const Ship& s : ships) order.push_back(&s);
  // The sort is stable, so equal points keep joining order but still get separate ranks: points
  // 50, 80, 50 put the second ship at 1, the first at 2 and the third at 3.
  std::stable_sort(order.begin(), order.end(), [](const Ship* a, const Ship* b) { return a->points > b->points; });
  std::string out = fmt::format("{:<4} {:<22} {:>7} {:>6} {:>7}\n", "#", "CAPTAIN", "POINTS", "KILLS", "DEATHS");
  int rank = 1;
  for (const Ship* s : order)
    out += fmt::format("{:<4} {:<22} {:>7} {:>6} {:>7}\n", rank++, CleanName(s->name.empty() ? s->templateName : s->name), s->points,
                       s->kills, s->deaths);
  return out;
}

}  // namespace game
